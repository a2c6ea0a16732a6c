#pragma once
// Animation controllers driven by named triggers. Setting a trigger plays the
// short clip the controller has for it: pop-in, fade, slide, pulse, rotate or
// shake.
// A clip moves the RectTransform of its object (or, in the world, the
// Transform) and leaves it at rest when it ends. Clips run on scaled game
// time, unless asked to run while the game is paused.

#include <map>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace gb {

struct AnimationClip {
  enum class Kind { kPopIn, kFade, kSlide, kPulse, kRotate, kShake };
  Kind kind = Kind::kPopIn;
  float duration = 0.35f;  // seconds (a pulse: per beat)
  float from = 0.0f;       // fade: alpha; rotate: degrees
  float to = 1.0f;         // fade: alpha; rotate: degrees; pulse: extra scale at the peak; shake: flash strength
  Vector2 offset;          // slide: where it starts, from its resting place; shake: the widest swing
  int repeats = 1;         // pulse: beats; shake: swings to each side
  float delay = 0.0f;      // seconds the clip holds its first frame after its trigger
  Color flash{1, 1, 1, 1};  // shake: the colour it flashes, fading as the swings die down
};

// A clip reads {"kind": "popIn", "duration": 0.45, ...} with the fields above;
// an animator's clips, {"Trigger": clip, ...}.
template <>
struct FieldCodec<AnimationClip> {
  static void ToJson(const AnimationClip& clip, Json& out);
  static std::string FromJson(const Json& j, AnimationClip& clip);
};
template <>
struct FieldCodec<std::map<std::string, AnimationClip>> {
  static void ToJson(const std::map<std::string, AnimationClip>& clips, Json& out);
  static std::string FromJson(const Json& j, std::map<std::string, AnimationClip>& clips);
};

class Animator : public Component {
  GB_COMPONENT(Animator)

  // Runs on the frame's own time, so it plays while the game is paused (a
  // panel that pops in over a paused level).
  bool unscaledTime = false;
  // A trigger set as the animator wakes ("" for none): a title that slides
  // in with its screen. Set on an object hidden before its first frame (a
  // level's loss card), the trigger waits and plays when the object shows.
  std::string startTrigger;

  void AddClip(const std::string& trigger, AnimationClip clip) { clips_[trigger] = clip; }
  void SetTrigger(const std::string& trigger);
  const std::vector<std::string>& triggersSet() const { return triggers_; }
  bool playing() const { return !current_.empty(); }

  void Describe(FieldVisitor& v) override;

 protected:
  void Awake() override {
    if (!startTrigger.empty()) SetTrigger(startTrigger);
  }
  void Update() override;

 private:
  void Apply(float t);
  void Finish();
  std::map<std::string, AnimationClip> clips_;
  std::vector<std::string> triggers_;
  std::string current_;
  float time_ = 0.0f;
  Vector2 restPosition_;
  float restRotation_ = 0.0f;
};

}  // namespace gb
