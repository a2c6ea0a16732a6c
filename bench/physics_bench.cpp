// A level-sized world stepped through our physics layer and, in the same run,
// the same world on bare Box2D: 31 x 21 cells, about 400 wall and block tiles,
// 60 junction sensors, 10 moving bodies. Prints both and their ratio.

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.h"
#include <box2d/box2d.h>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"
#include "platform/tiles/tilemap.h"

namespace {

// Builds one grid layout, steps it through the gb engine and through plain Box2D, and compares the
// time per step. MakeLayout supplies the walls, sensors and starting cells for both sides, and
// Heading the directions, so a change to either reaches both. The engine side moves its bodies
// from a component's FixedUpdate, the bare side from its own loop. World set-up stays outside the
// timed loops, and main prints a ratio only when both benchmarks have a time.
constexpr int kWidth = 31;
constexpr int kHeight = 21;
constexpr float kStep = 0.02f;

struct Layout {
  std::vector<std::pair<int, int>> solids;   // walls and blocks
  std::vector<std::pair<int, int>> sensors;  // junction nodes
  std::vector<std::pair<int, int>> movers;
};

// Border walls, pillars on even cells, blocks on a pattern of the rest.
Layout MakeLayout() {
  Layout layout;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool border = x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1;
      const bool pillar = x % 2 == 0 && y % 2 == 0;
      // Cell (6, 1) gives 42 + 3 = 45, a multiple of 5, so it is a block. Cell (1, 1) gives 10 and
      // would be one too, but the last test keeps that corner open for the first mover.
      const bool block = !border && !pillar && (x * 7 + y * 3) % 5 == 0 && (x > 3 || y > 3);
      if (border || pillar || block) {
        layout.solids.push_back({x, y});
      } else if (x % 2 == 1 && y % 2 == 1 && layout.sensors.size() < 60 && (x + y) % 4 == 0) {
        layout.sensors.push_back({x, y});
      }
    }
  }
  // The product is taken before the remainder, so the columns are 1, 7, 13, 19 and 25, on rows 1
  // and 9: i = 7 gives 1 + 12 % 29 = 13 and 1 + 2 * 1 * 4 = 9.
  for (int i = 0; i < 10; ++i) layout.movers.push_back({1 + 2 * (i % 5) * 3 % (kWidth - 2), 1 + 2 * (i / 5) * 4});
  return layout;
}

gb::Vector2 Heading(int index, int step) {
  static const gb::Vector2 kDirections[] = {gb::Vector2::right(), gb::Vector2::up(), gb::Vector2::left(),
                                           gb::Vector2::down()};
  // Integer division holds a direction for 40 steps: index 1 at step 85 gives (1 + 2) % 4 = 3,
  // which is down.
  return kDirections[(index + step / 40) % 4];
}

// Walks its body along one axis, turning every 40 steps.
class Wanderer : public gb::Component {
  GB_COMPONENT(Wanderer)
  int index = 0;
  int steps = 0;

 protected:
  void FixedUpdate() override {
    auto* rb = GetComponent<gb::Rigidbody2D>();
    // A step covers 5 * 0.02 = 0.1 cells, so an unblocked leg is 4 cells long. The old count is
    // passed on, so the first leg also lasts 40 steps.
    rb->MovePosition(rb->position() + Heading(index, steps++) * (5.0f * kStep));
  }
};

void BM_OurLayer(benchmark::State& state) {
  gb::Debug::SetEcho(false);
  const Layout layout = MakeLayout();
  gb::Engine engine;
  gb::PhysicsWorld physics;
  engine.SetService(gb::ServiceSlot::kPhysics, &physics);
  engine.layers().SetName(1, "Wall");
  engine.layers().SetName(8, "Node");
  engine.layers().SetName(3, "Player");
  // The builder captures layout and engine by reference, so both have to stay alive until the
  // scene is loaded below.
  engine.scenes().Register("Bench", [&](std::string&) {
    return std::optional<gb::SceneBuild>([&] {
      gb::GameObject* grid = engine.CreateObject("Walls");
      grid->layer = 1;
      auto* tiles = grid->AddComponent<gb::Tilemap>();
      for (auto [x, y] : layout.solids) tiles->SetTile({x, y}, 1);
      grid->AddComponent<gb::TilemapCollider2D>();
      for (auto [x, y] : layout.sensors) {
        gb::GameObject* node = engine.CreateObject("Node");
        node->layer = 8;
        node->transform.SetPosition({static_cast<float>(x), static_cast<float>(y)});
        auto* box = node->AddComponent<gb::BoxCollider2D>();
        box->size = {0.1f, 0.1f};
        box->SetIsTrigger(true);
      }
      int i = 0;
      for (auto [x, y] : layout.movers) {
        gb::GameObject* mover = engine.CreateObject("Mover");
        mover->layer = 3;
        mover->transform.SetPosition({static_cast<float>(x), static_cast<float>(y)});
        mover->AddComponent<gb::Rigidbody2D>();
        mover->AddComponent<gb::CircleCollider2D>()->radius = 0.45f;
        mover->AddComponent<Wanderer>()->index = i++;
      }
    });
  });
  engine.LoadSceneNow(0);
  // One frame runs untimed, so the work of the very first frame stays out of the result.
  engine.RunFrame(kStep);
  for (auto _ : state) engine.RunFrame(kStep);  // one fixed step per frame
}
BENCHMARK(BM_OurLayer);

class CountContacts : public b2ContactListener {
 public:
  void BeginContact(b2Contact*) override { ++begins; }
  void EndContact(b2Contact*) override { ++ends; }
  long begins = 0;
  long ends = 0;
};

void BM_BareBox2D(benchmark::State& state) {
  const Layout layout = MakeLayout();
  b2World world({0.0f, 0.0f});
  // Box2D skips sleeping bodies, which would make the baseline cheaper.
  world.SetAllowSleeping(false);
  CountContacts contacts;
  world.SetContactListener(&contacts);
  b2BodyDef wallDef;
  b2Body* walls = world.CreateBody(&wallDef);
  for (auto [x, y] : layout.solids) {
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f, {static_cast<float>(x), static_cast<float>(y)}, 0.0f);
    walls->CreateFixture(&box, 0.0f);
  }
  for (auto [x, y] : layout.sensors) {
    b2BodyDef def;
    def.position.Set(static_cast<float>(x), static_cast<float>(y));
    b2PolygonShape box;
    // SetAsBox takes half extents, so 0.05 gives the 0.1 square used for the engine's triggers.
    box.SetAsBox(0.05f, 0.05f);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.isSensor = true;
    world.CreateBody(&def)->CreateFixture(&fixture);
  }
  std::vector<b2Body*> movers;
  for (auto [x, y] : layout.movers) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.fixedRotation = true;
    def.position.Set(static_cast<float>(x), static_cast<float>(y));
    b2CircleShape circle;
    circle.m_radius = 0.45f;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 1.0f;
    fixture.friction = 0.0f;
    b2Body* body = world.CreateBody(&def);
    body->CreateFixture(&fixture);
    movers.push_back(body);
  }
  int step = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < movers.size(); ++i) {
      // The loop index stands in for Wanderer's index and the shared step for its own counter, so
      // both sides follow the same pattern of turns.
      const gb::Vector2 v = Heading(static_cast<int>(i), step) * 5.0f;
      movers[i]->SetLinearVelocity({v.x, v.y});
    }
    world.Step(kStep, 8, 3);
    // The velocity is meant for one step only; the next pass sets it afresh from Heading.
    for (b2Body* body : movers) body->SetLinearVelocity({0.0f, 0.0f});
    ++step;
  }
  benchmark::DoNotOptimize(contacts.begins);
}
BENCHMARK(BM_BareBox2D);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  gb::bench::RatioReporter reporter;
  // A ratio of 0 means one side has no time, for instance when a filter left it out, and nothing
  // is printed. Neither benchmark sets a unit, so times are in nanoseconds and are divided by
  // 1000.
  if (const double ratio = reporter.RunAndCompare("BM_OurLayer", "BM_BareBox2D")) {
    std::printf("physics step: our layer %.1f us, bare Box2D %.1f us, ratio %.2f\n",
                reporter.times["BM_OurLayer"] / 1000.0, reporter.times["BM_BareBox2D"] / 1000.0, ratio);
  }
  benchmark::Shutdown();
  return 0;
}
