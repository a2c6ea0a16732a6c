#pragma once
// A fresh engine per test, a one-scene build order and frame stepping.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "tests/support/scoped_prefs.h"

namespace gb::testing {

class EngineTest : public ::testing::Test {
 public:
  EngineTest();

  // Registers (once) and loads a scene named name whose objects build makes.
  void LoadScene(const std::string& name, std::function<void()> build);
  // Runs n frames of dt seconds.
  void Frames(int n, double dt = 1.0 / 60.0);
  // Runs frames of dt until seconds have passed.
  void RunSeconds(double seconds, double dt = 1.0 / 60.0);

  // What probes record, and the preferences the game reads and writes (a
  // memory store); declared before the engine so they outlive the objects'
  // last steps.
  std::vector<std::string> steps;
  ScopedPrefs prefs;
  PreferenceStore& store = prefs.store;
  Engine engine;
};

// Records every step of a component as "label:Step".
class Probe : public Component {
  GB_COMPONENT(Probe)

  std::vector<std::string>* steps = nullptr;
  std::string label;

 protected:
  void Awake() override { Record("Awake"); }
  void OnEnable() override { Record("OnEnable"); }
  void Start() override { Record("Start"); }
  void Update() override { Record("Update"); }
  void FixedUpdate() override { Record("FixedUpdate"); }
  void OnDisable() override { Record("OnDisable"); }
  void OnDestroy() override { Record("OnDestroy"); }
  void OnTriggerEnter2D(const Contact2D&) override { Record("OnTriggerEnter2D"); }
  void OnTriggerExit2D(const Contact2D&) override { Record("OnTriggerExit2D"); }
  void OnCollisionEnter2D(const Contact2D&) override { Record("OnCollisionEnter2D"); }

 private:
  void Record(const char* step) {
    if (steps) steps->push_back(label + ":" + step);
  }
};

Probe* AddProbe(GameObject* object, std::vector<std::string>& steps, std::string label);

}  // namespace gb::testing
