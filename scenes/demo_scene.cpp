/*
 * Builds a scene of two objects that exercise the engine's timers and coroutines. One turns every
 * frame and counts beats from a repeating call; the other switches its child on and off in an
 * endless coroutine. No file is read, so preparing it cannot fail and the error string goes
 * unused.
 */
#include "scenes/demo_scene.h"

#include "platform/core/engine.h"

namespace gb {
namespace {

// Turns its object at a steady rate and counts the beats of a timer.
class DemoSpinner : public Component {
  GB_COMPONENT(DemoSpinner)

  float degreesPerSecond = 90.0f;
  float beatSeconds = 0.5f;
  int beats = 0;

  void Describe(FieldVisitor& v) override {
    v.Field("degreesPerSecond", degreesPerSecond);
    v.Field("beatSeconds", beatSeconds);
    v.Field("beats", beats, FieldFlags::kPrivate);
  }

 protected:
  // beatSeconds is read once, here, so changing it later does not alter the running timer. At 0.5
  // the beats fall at 0.5, 1.0 and 1.5 seconds.
  void Start() override { InvokeRepeating(&DemoSpinner::Beat, beatSeconds, beatSeconds); }
  void Update() override { transform().SetLocalRotation(transform().localRotation() + degreesPerSecond * Time::deltaTime()); }

 private:
  void Beat() { ++beats; }
};

// Shows and hides a child object in turn, as a sequence with waits.
class DemoBlinker : public Component {
  GB_COMPONENT(DemoBlinker)

  ObjectRef lamp;
  float onSeconds = 0.4f;
  float offSeconds = 0.2f;

  void Describe(FieldVisitor& v) override {
    v.Field("lamp", lamp);
    v.Field("onSeconds", onSeconds);
    v.Field("offSeconds", offSeconds);
  }

 protected:
  void Start() override { StartCoroutine(Blink()); }

 private:
  // Each wait hands control back to the engine, which is why the endless loop does not block. The
  // lamp is tested again after every wait, so a missing one is skipped.
  Sequence Blink() {
    for (;;) {
      if (lamp) lamp->SetActive(true);
      co_await WaitForSeconds(onSeconds);
      if (lamp) lamp->SetActive(false);
      co_await WaitForSeconds(offSeconds);
    }
  }
};

}  // namespace

std::optional<SceneBuild> PrepareDemoScene(std::string&) {
  return SceneBuild([] {
    Engine& engine = Engine::Current();
    GameObject* spinner = engine.CreateObject("Spinner");
    spinner->AddComponent<DemoSpinner>();
    GameObject* blinker = engine.CreateObject("Blinker");
    GameObject* lamp = engine.CreateObject("Lamp", blinker);
    lamp->transform.SetLocalPosition({0.0f, 1.0f, 0.0f});
    blinker->AddComponent<DemoBlinker>()->lamp = lamp;
  });
}

}  // namespace gb
