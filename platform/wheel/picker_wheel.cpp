/*
 * Runs a prize wheel: it picks the result first, then turns the wheel so that it comes to rest on
 * that piece. Spin fixes the start and end angles, Update eases between them and calls the end
 * callback, and Start sets the resting position. Angles are clockwise degrees from the top, and
 * angle_ is kept in [0, 360), while a spin's target may be many turns beyond. DrawGraphic turns
 * the wheel sprite by the same angle_ that PlacePieces uses to move the pictures and amounts,
 * which keeps the two together.
 */
#include "platform/wheel/picker_wheel.h"

#include <cmath>

#include "platform/core/field_json.h"
#include "platform/random/random.h"
#include "platform/render/renderer.h"

namespace gb {
namespace {

constexpr float kPi = 3.14159265358979f;

float Wrap(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  // A tiny negative remainder plus 360 can round to exactly 360 in a float, which would break the
  // [0, 360) range.
  return d >= 360.0f ? 0.0f : d;
}

}  // namespace

float PickerWheel::PieceDegrees(int index) const {
  const float n = static_cast<float>(pieces.empty() ? 1 : pieces.size());
  // The half step gives the middle of the sector: with 4 pieces, piece 0 is at 45 and piece 1 at
  // 135. An empty wheel counts as one piece to avoid dividing by zero.
  return (static_cast<float>(index) + 0.5f) * 360.0f / n;
}

int PickerWheel::PieceAtPointer() const {
  if (pieces.empty()) return -1;
  const float n = static_cast<float>(pieces.size());
  // The pointer stands at the top: which sector has turned under it.
  const int at = static_cast<int>(std::floor(Wrap(-angle_) / (360.0f / n)));
  // Rounding in the division could give an index one past the end.
  return std::min(at, static_cast<int>(pieces.size()) - 1);
}

int PickerWheel::ChoosePiece() const {
  if (pieces.empty()) return -1;
  float total = 0.0f;
  for (const WheelPiece& piece : pieces) total += std::max(piece.chance, 0.0f);
  const float draw = Random::value();
  // With no positive chance at all, the pieces are equally likely. The draw is made before this
  // test, so both ways use up one number.
  if (total <= 0.0f) return std::min(static_cast<int>(draw * static_cast<float>(pieces.size())), static_cast<int>(pieces.size()) - 1);
  float left = draw * total;
  int last = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const float chance = std::max(pieces[i].chance, 0.0f);
    if (chance <= 0.0f) continue;
    last = static_cast<int>(i);
    // Chances 1, 0, 3 and a draw of 0.5 give left = 2: piece 0 takes off 1, piece 1 is skipped,
    // and 1 < 3 picks piece 2.
    if (left < chance) return last;
    left -= chance;
  }
  return last;  // a draw of exactly 1
}

void PickerWheel::Spin() {
  if (spinning_ || pieces.empty()) return;
  chosen_ = ChoosePiece();
  spinning_ = true;
  elapsed_ = 0.0f;
  from_ = angle_;
  // The piece's middle under the pointer after the whole turns, so the
  // pointer never rests on the seam between two pieces.
  const float rest = Wrap(-PieceDegrees(chosen_) - from_);
  // With 4 pieces, from_ at 315 and piece 2 chosen (middle at 225), rest is 180; five turns make
  // to_ 2295, which wraps to 135 and puts 225 at the top.
  to_ = from_ + static_cast<float>(std::max(wholeTurns, 0)) * 360.0f + rest;
  // spinning_ is already set, so a Spin call from inside this callback is ignored.
  if (onStart_) onStart_();
}

// A spin begun before Start keeps its angle.
void PickerWheel::Start() {
  // At rest the pointer shows the first piece's middle.
  if (!spinning_ && !pieces.empty()) angle_ = Wrap(-PieceDegrees(0));
  PlacePieces();
}

void PickerWheel::Update() {
  if (spinning_) {
    elapsed_ += Time::deltaTime();
    // A duration of 0 or less ends the spin on its first update.
    const float t = spinDuration > 0.0f ? std::min(elapsed_ / spinDuration, 1.0f) : 1.0f;
    // A cubic ease-out: halfway through the time, the wheel has covered 0.875 of the way.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    // from_ and to_ are interpolated unwrapped, or the whole turns would be lost. The last step
    // takes to_ itself, free of rounding from the easing.
    angle_ = Wrap(t >= 1.0f ? to_ : from_ + (to_ - from_) * eased);
    if (t >= 1.0f) {
      spinning_ = false;
      auto onEnd = std::move(onEnd_);
      // A copy, so the callback may change pieces while it still reads its argument.
      const WheelPiece piece = pieces[static_cast<size_t>(chosen_)];
      if (onEnd) onEnd(piece);
      onStart_ = nullptr;
      onEnd_ = nullptr;
    }
  }
  PlacePieces();
}

// Returns early unless the angle, size, amounts or icons differ from the last placing.
// placedAngle_ starts at -1, which angle_ never takes, so the first call always places.
void PickerWheel::PlacePieces() {
  auto* own = GetComponent<RectTransform>();
  if (!own) return;
  // At rest, with the same pieces and size, everything stands where it was.
  bool same = placedAngle_ == angle_ && placedSize_ == own->sizeDelta && placed_.size() == pieces.size();
  for (size_t i = 0; same && i < pieces.size(); ++i) {
    same = placed_[i] == std::make_pair(pieces[i].amount, pieces[i].icon.def());
  }
  if (same) return;
  placedAngle_ = angle_;
  placedSize_ = own->sizeDelta;
  placed_.clear();
  for (const WheelPiece& piece : pieces) placed_.emplace_back(piece.amount, piece.icon.def());
  // One picture and one amount per piece, upright on their sector.
  while (pieceViews_.size() < pieces.size()) {
    const size_t i = pieceViews_.size();
    GameObject* view = Engine::Current().CreateObject("Piece" + std::to_string(i + 1), &gameObject());
    view->AddComponent<RectTransform>();
    // The icon is made before the amount: the placing loop below finds them as child 0 and child
    // 1.
    GameObject* icon = Engine::Current().CreateObject("Icon", view);
    icon->AddComponent<RectTransform>()->Pin({0.5f, 0.5f}, {0, -16}, {40, 40});
    Image* picture = icon->AddComponent<Image>();
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    GameObject* amount = Engine::Current().CreateObject("Amount", view);
    amount->AddComponent<RectTransform>()->Pin({0.5f, 0.5f}, {0, 22}, {84, 36});
    Text* label = amount->AddComponent<Text>();
    label->bold = true;
    label->outline = 2;
    pieceViews_.push_back(view);
  }
  const Vector2 size = own->sizeDelta;
  const float radius = std::min(size.x, size.y) * 0.32f;
  const float box = std::min(size.x, size.y) * 0.26f;
  for (size_t i = 0; i < pieceViews_.size(); ++i) {
    GameObject* view = pieceViews_[i].get();
    // Skips a view whose object no longer exists.
    if (!view) continue;
    const bool used = i < pieces.size();
    // Views are not removed when pieces shrink; the spare ones are hidden and used again when the
    // list grows.
    view->SetActive(used);
    if (!used) continue;
    const float a = (PieceDegrees(static_cast<int>(i)) + angle_) * kPi / 180.0f;
    // y grows downwards, so -cos puts angle 0 at the top. Piece 0 of 4 at rest has 45 + 315 = 360
    // degrees and stands under the pointer. Only the position changes, which keeps the view
    // upright.
    view->GetComponent<RectTransform>()->Pin({0.5f, 0.5f}, {std::sin(a) * radius, -std::cos(a) * radius}, {box, box});
    auto* iconRect = view->child(0)->GetComponent<RectTransform>();
    iconRect->Pin({0.5f, 0.5f}, {0, -box * 0.18f}, {box * 0.5f, box * 0.5f});
    iconRect->GetComponent<Image>()->sprite = pieces[i].icon;
    auto* amountRect = view->child(1)->GetComponent<RectTransform>();
    amountRect->Pin({0.5f, 0.5f}, {0, box * 0.26f}, {box, box * 0.42f});
    Text* label = amountRect->GetComponent<Text>();
    label->SetText(std::to_string(pieces[i].amount));
    label->fontSize = static_cast<int>(box * 0.34f);
    label->color = amountColor;
  }
}

void PickerWheel::DrawGraphic(Renderer& renderer, const RectTransform& rect, Color tint) {
  Rect area = rect.ScreenRect();
  const float side = std::min(area.w, area.h);
  // The largest centred square: an area of 400 by 300 becomes 300 by 300, moved right by 50.
  area = {area.x + (area.w - side) * 0.5f, area.y + (area.h - side) * 0.5f, side, side};
  const Color c = color * tint;
  if (const SpriteDef* def = wheelSprite.def()) renderer.DrawSprite(*def, area, angle_, c);
  if (const SpriteDef* def = pointerSprite.def()) {
    const float w = side * 0.16f;
    // Drawn after the wheel and without its turn. On a side of 300 the pointer is 48 wide and
    // starts 21.6 above the wheel's top edge, overlapping the rest.
    renderer.DrawSprite(*def, {area.x + (side - w) * 0.5f, area.y - w * 0.45f, w, w}, 0.0f, c);
  }
}

namespace {

// One field list serves both reading and writing, so a field added here goes both ways.
constexpr auto kPieceFields = [](auto& piece, auto each) {
  each("amount", piece.amount);
  each("icon", piece.icon);
  each("chance", piece.chance);
};

}  // namespace

void FieldCodec<WheelPiece>::ToJson(const WheelPiece& piece, Json& out) { ObjectToJson(piece, out, kPieceFields); }

std::string FieldCodec<WheelPiece>::FromJson(const Json& j, WheelPiece& piece) {
  // Parsed into a local first, so a failed read returns its error and leaves the caller's piece as
  // it was.
  WheelPiece parsed;
  if (std::string error = ObjectFromJson(j, parsed, "a piece", kPieceFields); !error.empty()) return error;
  if (parsed.chance < 0) return "chance: expected 0 or more";
  piece = parsed;
  return {};
}

void PickerWheel::Describe(FieldVisitor& v) {
  Graphic::Describe(v);
  v.Field("wheelSprite", wheelSprite);
  v.Field("pointerSprite", pointerSprite);
  v.Field("spinDuration", spinDuration, FieldRange{0.0, 60.0});
  v.Field("wholeTurns", wholeTurns, FieldRange{0, 50});
  v.Field("amountColor", amountColor);
  v.Field("pieces", pieces);
  v.Computed("spinning", [this] { return spinning_; });
  v.Computed("angle", [this] { return angle_; });
}

}  // namespace gb
