/*
 * Plays one clip at a time on its object, by writing a whole pose each frame. SetTrigger picks the
 * clip, remembers the pose the object rests in and shows the first frame; Update then moves the
 * clock on and turns it into a progress from 0 to 1, and Apply turns that progress into a pose.
 * Finish applies progress 1 and only then forgets the clip, since Apply looks the clip up by the
 * current trigger. The rest of the code reads and writes clips as JSON, with an empty string for
 * success.
 */
#include "platform/ui/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/field_json.h"
#include "platform/ui/rect_transform.h"

namespace gb {
namespace {

float EaseOutCubic(float t) { return 1.0f - std::pow(1.0f - t, 3.0f); }

// Overshoots a little and settles: the pop of a panel.
float EaseOutBack(float t) {
  // Runs from 0 at t = 0 to 1 at t = 1, with a peak of about 1.10 near t = 0.58.
  constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
  return 1.0f + c3 * std::pow(t - 1.0f, 3.0f) + c1 * std::pow(t - 1.0f, 2.0f);
}

}  // namespace

// A trigger without a clip is still recorded, and leaves a clip that is playing alone.
void Animator::SetTrigger(const std::string& trigger) {
  triggers_.push_back(trigger);
  if (clips_.count(trigger) == 0) return;
  // The old clip must end before the rest pose is read below; otherwise a shake cut short in
  // mid-swing would make its displaced position the new resting place.
  if (!current_.empty()) Finish();
  current_ = trigger;
  time_ = 0.0f;
  if (const auto* rt = GetComponent<RectTransform>()) {
    restPosition_ = rt->anchoredPosition;
    restRotation_ = rt->rotation;
  } else {
    restPosition_ = transform().localPosition().xy();
    restRotation_ = transform().localRotation();
  }
  Apply(0.0f);  // the first frame already shows where the clip starts
}

void Animator::Update() {
  if (current_.empty()) return;
  const AnimationClip& clip = clips_[current_];
  // A pulse's duration is one beat, so three beats of 0.35 last 1.05 seconds; the other kinds fit
  // all their repeats into one duration.
  const float length = clip.duration * static_cast<float>(clip.kind == AnimationClip::Kind::kPulse ? std::max(clip.repeats, 1) : 1);
  time_ += unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  // Negative during the delay; Apply clamps it to 0, which holds the first frame.
  const float t = time_ - clip.delay;
  // A clip without length ends at its first update, delay or not, so the division below never
  // meets a zero.
  if (t >= length || length <= 0.0f) {
    Finish();
    return;
  }
  Apply(t / length);
}

void Animator::Finish() {
  Apply(1.0f);
  current_.clear();
}

void Animator::Apply(float t) {
  const AnimationClip& clip = clips_[current_];
  t = std::clamp(t, 0.0f, 1.0f);
  // These defaults are written too, so a clip resets what it does not animate: a slide after a
  // fade to 0 brings the alpha back to 1.
  Vector2 scale{1, 1};
  float alpha = 1.0f;
  Vector2 position = restPosition_;
  float rotation = restRotation_;
  Color flash{0, 0, 0, 0};
  switch (clip.kind) {
    case AnimationClip::Kind::kPopIn: {
      const float s = t >= 1.0f ? 1.0f : EaseOutBack(t);
      scale = {s, s};
      // Fully opaque after a third of the clip.
      alpha = std::min(1.0f, t * 3.0f);
      break;
    }
    case AnimationClip::Kind::kFade:
      alpha = clip.from + (clip.to - clip.from) * t;
      break;
    case AnimationClip::Kind::kSlide:
      position = restPosition_ + clip.offset * (1.0f - EaseOutCubic(t));
      break;
    case AnimationClip::Kind::kPulse: {
      const float beats = static_cast<float>(std::max(clip.repeats, 1));
      // Each beat is half a sine wave: with two beats and to = 0.2, t = 0.25 is the middle of the
      // first, at scale 1.2. At t = 1 the remainder is 0, so the scale ends at 1.
      const float s = 1.0f + clip.to * std::sin(3.14159265f * std::fmod(t * beats, 1.0f));
      scale = {s, s};
      break;
    }
    case AnimationClip::Kind::kRotate:
      // The angles are absolute: the rest rotation plays no part, and the object stays at the
      // final angle.
      rotation = clip.from + (clip.to - clip.from) * EaseOutCubic(t);
      break;
    case AnimationClip::Kind::kShake: {
      // Swings that die down, and a flash that fades with them.
      const float swings = static_cast<float>(std::max(clip.repeats, 1));
      const float fade = 1.0f - t;
      // With two swings, t = 0.125 is the first peak, at 0.875 of the offset; at t = 1 the fade is
      // 0 and the object is back at rest.
      position = restPosition_ + clip.offset * (std::sin(6.2831853f * swings * t) * fade);
      flash = {clip.flash.r, clip.flash.g, clip.flash.b, clip.flash.a * clip.to * fade};
      break;
    }
  }
  if (auto* rt = GetComponent<RectTransform>()) {
    rt->scale = scale;
    rt->alpha = alpha;
    rt->anchoredPosition = position;
    rt->rotation = rotation;
    rt->flash = flash;
  } else {
    transform().SetLocalScale(scale);
    // The clip works in two dimensions, so the depth is read back and kept. Alpha and flash are
    // not written to a plain Transform.
    const Vector3 p = transform().localPosition();
    transform().SetLocalPosition({position.x, position.y, p.z});
    transform().SetLocalRotation(rotation);
  }
}

template <>
struct FieldCodec<AnimationClip::Kind> : EnumCodec<AnimationClip::Kind> {
  static constexpr const char* kWhat = "a kind of clip";
  static constexpr EnumName kNames[] = {{static_cast<int>(AnimationClip::Kind::kPopIn), "popIn"},
                                        {static_cast<int>(AnimationClip::Kind::kFade), "fade"},
                                        {static_cast<int>(AnimationClip::Kind::kSlide), "slide"},
                                        {static_cast<int>(AnimationClip::Kind::kPulse), "pulse"},
                                        {static_cast<int>(AnimationClip::Kind::kRotate), "rotate"},
                                        {static_cast<int>(AnimationClip::Kind::kShake), "shake"}};
};

namespace {

// Each field of a clip by name, for both directions.
constexpr auto kClipFields = [](auto& clip, auto each) {
  each("kind", clip.kind);
  each("duration", clip.duration);
  each("from", clip.from);
  each("to", clip.to);
  each("offset", clip.offset);
  each("repeats", clip.repeats);
  each("delay", clip.delay);
  each("flash", clip.flash);
};

}  // namespace

void FieldCodec<AnimationClip>::ToJson(const AnimationClip& clip, Json& out) { ObjectToJson(clip, out, kClipFields); }

std::string FieldCodec<AnimationClip>::FromJson(const Json& j, AnimationClip& clip) {
  return ObjectFromJson(j, clip, "a clip", kClipFields);
}

void FieldCodec<std::map<std::string, AnimationClip>>::ToJson(const std::map<std::string, AnimationClip>& clips, Json& out) {
  // Set first, so that no clips still gives an object, which FromJson accepts.
  out = Json::object();
  for (const auto& [trigger, clip] : clips) FieldCodec<AnimationClip>::ToJson(clip, out[trigger]);
}

std::string FieldCodec<std::map<std::string, AnimationClip>>::FromJson(const Json& j, std::map<std::string, AnimationClip>& clips) {
  if (!j.is_object()) return "expected clips by trigger, got " + JsonKind(j);
  // Parsed aside and moved in at the end: one bad clip returns its error, led by its trigger, and
  // leaves the caller's clips as they were.
  std::map<std::string, AnimationClip> parsed;
  for (const auto& [trigger, value] : j.items()) {
    if (std::string error = FieldCodec<AnimationClip>::FromJson(value, parsed[trigger]); !error.empty()) return trigger + ": " + error;
  }
  clips = std::move(parsed);
  return {};
}

void Animator::Describe(FieldVisitor& v) {
  v.Field("unscaledTime", unscaledTime);
  v.Field("startTrigger", startTrigger);
  v.Field("clips", clips_);
  v.Field("triggersSet", triggers_, FieldFlags::kPrivate);
  v.Field("playing", current_, FieldFlags::kPrivate);
}

}  // namespace gb
