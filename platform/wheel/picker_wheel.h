#pragma once
// The picker wheel: a round wheel of prize pieces under a pointer at its top.
// A spin chooses a piece by the pieces' chances (the game's seeded random
// generator), turns the wheel a few whole turns and eases out so that it stops
// on that piece, then reports it.
//
// The spin-start callback runs when an accepted spin starts, before the wheel
// turns; the spin-end callback runs once, with the piece, when the wheel has
// stopped, and then both are cleared, so a caller sets them before every
// spin. A spin asked for while one runs is ignored.
//
// The wheel is drawn from a sprite of as many equal sectors as there are
// pieces, the first sector just right of the top; each piece's picture and
// amount stand upright on its sector and turn with the wheel.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/graphic.h"

namespace gb {

struct WheelPiece {
  int amount = 0;
  Sprite icon;
  float chance = 1.0f;  // relative weight, 0 or more
};

// A piece reads {"amount": 50, "icon": "ui/coin/0", "chance": 12}.
template <>
struct FieldCodec<WheelPiece> {
  static void ToJson(const WheelPiece& piece, Json& out);
  static std::string FromJson(const Json& j, WheelPiece& piece);
};

class PickerWheel : public Graphic {
  GB_COMPONENT(PickerWheel)

  std::vector<WheelPiece> pieces;
  Sprite wheelSprite;
  Sprite pointerSprite;
  float spinDuration = 4.0f;  // seconds of game time
  int wholeTurns = 5;         // at least this many turns before the piece comes round
  Color amountColor = Color::white();

  void SetSpinStartCallback(std::function<void()> callback) { onStart_ = std::move(callback); }
  void SetSpinEndCallback(std::function<void(const WheelPiece&)> callback) { onEnd_ = std::move(callback); }
  // Starts a spin unless one runs.
  void Spin();
  bool spinning() const { return spinning_; }
  // The wheel's turn, clockwise degrees in [0, 360).
  float angle() const { return angle_; }
  // The piece under the pointer now.
  int PieceAtPointer() const;
  // A piece by the chances: one draw of the shared generator.
  int ChoosePiece() const;
  // Where piece i's middle stands at rest, clockwise degrees from the top.
  float PieceDegrees(int index) const;

  void DrawGraphic(Renderer& renderer, const RectTransform& rect, Color tint) override;
  void Describe(FieldVisitor& v) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  void PlacePieces();
  std::function<void()> onStart_;
  std::function<void(const WheelPiece&)> onEnd_;
  bool spinning_ = false;
  float angle_ = 0.0f;
  float from_ = 0.0f, to_ = 0.0f, elapsed_ = 0.0f;
  int chosen_ = -1;
  std::vector<ObjectRef> pieceViews_;
  // What the piece views show now: the turn, the wheel's size, the pieces.
  float placedAngle_ = -1.0f;
  Vector2 placedSize_;
  std::vector<std::pair<int, const SpriteDef*>> placed_;
};

}  // namespace gb
