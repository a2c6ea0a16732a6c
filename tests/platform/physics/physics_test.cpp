// Physics on Box2D: casts and overlaps, contacts, walls that stop, triggers
// that turn solid, and the tile grid's collider.

#include <box2d/box2d.h>

#include "platform/physics/physics_world.h"
#include "platform/tiles/tilemap.h"
#include "tests/support/engine_fixture.h"

namespace gb::testing {
namespace {

// Records "Kind:OtherName" for every contact step, and may move its body.
class ContactLog : public Component {
  GB_COMPONENT(ContactLog)
  std::vector<std::string> contacts;
  Vector2 velocity;  // units per second, applied with MovePosition every physics step
  std::function<void(const Contact2D&)> onExit;

 protected:
  void FixedUpdate() override {
    if (auto* rb = GetComponent<Rigidbody2D>(); rb && !velocity.IsZero())
      rb->MovePosition(rb->position() + velocity * Time::fixedDeltaTime());
  }
  void OnTriggerEnter2D(const Contact2D& other) override { contacts.push_back("TriggerEnter:" + other.gameObject->name()); }
  void OnTriggerExit2D(const Contact2D& other) override {
    contacts.push_back("TriggerExit:" + other.gameObject->name());
    if (onExit) onExit(other);
  }
  void OnCollisionEnter2D(const Contact2D& other) override {
    contacts.push_back("CollisionEnter:" + other.gameObject->name());
  }
};

// Destroys each trigger the moment it is touched, and drops a new one behind.
class Eater : public Component {
  GB_COMPONENT(Eater)

 protected:
  void OnTriggerEnter2D(const Contact2D& other) override {
    Engine::Current().DestroyImmediate(other.gameObject);
    GameObject* crumb = Engine::Current().CreateObject("Crumb");
    crumb->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
  }
};

class PhysicsTest : public EngineTest {
 public:
  PhysicsTest() {
    engine.SetService(ServiceSlot::kPhysics, &physics);
    engine.layers().SetName(1, "Wall");
    engine.layers().SetName(2, "Block");
    engine.layers().SetName(3, "Player");
    engine.layers().SetName(5, "Bomb");
  }

  GameObject* Box(const char* name, Vector2 at, const char* layer, bool trigger, Vector2 size = {1, 1}) {
    GameObject* o = engine.CreateObject(name);
    o->transform.SetPosition(at);
    o->layer = LayerMask::NameToLayer(layer);
    auto* box = o->AddComponent<BoxCollider2D>();
    box->size = size;
    box->SetIsTrigger(trigger);
    return o;
  }

  ContactLog* Mover(const char* name, Vector2 at, RigidbodyType2D type = RigidbodyType2D::Dynamic, float radius = 0.45f) {
    GameObject* o = engine.CreateObject(name);
    o->transform.SetPosition(at);
    o->layer = LayerMask::NameToLayer("Player");
    o->AddComponent<Rigidbody2D>()->SetBodyType(type);
    o->AddComponent<CircleCollider2D>()->radius = radius;
    return o->AddComponent<ContactLog>();
  }

  PhysicsWorld physics;
};

TEST_F(PhysicsTest, BoxCastAndOverlapSeeOnlyTheirLayers) {
  Box("Wall", {3, 0}, "Wall", false);
  Box("Block", {0, 3}, "Block", false);
  Box("BombArea", {-2, 0}, "Bomb", true);
  struct Case {
    const char* name;
    Vector2 origin;
    Vector2 direction;
    float distance;
    std::vector<std::string> layers;
    bool triggers;
    const char* expectedHit;  // nullptr: no hit
    float expectedDistance;
  };
  const std::vector<Case> cases = {
      {"hit a wall ahead", {0, 0}, Vector2::right(), 3.0f, {"Wall"}, true, "Wall", 2.25f},
      {"wall out of reach", {0, 0}, Vector2::right(), 2.0f, {"Wall"}, true, nullptr, 0},
      // The box's front edge travels 0.25 + 1.5: a wall two cells off is hit.
      {"1.5 units reach a wall two cells off", {1, 0}, Vector2::right(), 1.5f, {"Wall"}, true, "Wall", 1.25f},
      {"masked out", {0, 0}, Vector2::right(), 3.0f, {"Block"}, true, nullptr, 0},
      {"block above", {0, 0}, Vector2::up(), 3.0f, {"Wall", "Block"}, true, "Block", 2.25f},
      {"trigger seen", {0, 0}, Vector2::left(), 3.0f, {"Bomb"}, true, "BombArea", 1.25f},
      {"trigger ignored when asked", {0, 0}, Vector2::left(), 3.0f, {"Bomb"}, false, nullptr, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    physics.queriesHitTriggers = test.triggers;
    const RaycastHit2D hit = Physics2D::BoxCast(test.origin, {0.5f, 0.5f}, 0.0f, test.direction, test.distance,
                                                LayerMask::GetMask(test.layers));
    if (!test.expectedHit) {
      EXPECT_FALSE(hit);
      continue;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.gameObject()->name(), test.expectedHit);
    EXPECT_NEAR(hit.distance, test.expectedDistance, 0.03f);
  }
  physics.queriesHitTriggers = true;

  // A box that starts inside a collider hits it at once; the overlap test agrees.
  const RaycastHit2D inside = Physics2D::BoxCast({3, 0}, {0.5f, 0.5f}, 0.0f, Vector2::left(), 1.0f, LayerMask::GetMask({"Wall"}));
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside.distance, 0.0f);
  EXPECT_NE(Physics2D::OverlapBox({3, 0}, {0.5f, 0.5f}, 0.0f, LayerMask::GetMask({"Wall"})), nullptr);
  EXPECT_EQ(Physics2D::OverlapBox({2, 0}, {0.5f, 0.5f}, 0.0f, LayerMask::GetMask({"Wall"})), nullptr)
      << "a 0.5 box on the next cell does not touch the wall";
  EXPECT_EQ(Physics2D::OverlapBox({3, 0}, {0.5f, 0.5f}, 0.0f, LayerMask::GetMask({"Block"})), nullptr);
}

TEST_F(PhysicsTest, ContactsBetweenBodyKindsReachBothSidesAfterTheStep) {
  struct Case {
    const char* name;
    bool targetIsTrigger;
    RigidbodyType2D targetBody;  // Static: a collider without a rigid body
    std::vector<std::string> expected;  // what the mover hears
  };
  const std::vector<Case> cases = {
      {"dynamic through a static trigger", true, RigidbodyType2D::Static, {"TriggerEnter:Target", "TriggerExit:Target"}},
      {"dynamic through a kinematic trigger", true, RigidbodyType2D::Kinematic,
       {"TriggerEnter:Target", "TriggerExit:Target"}},
      {"dynamic into a static solid", false, RigidbodyType2D::Static, {"CollisionEnter:Target"}},
      {"dynamic into a kinematic solid", false, RigidbodyType2D::Kinematic, {"CollisionEnter:Target"}},
      {"dynamic into a dynamic solid", false, RigidbodyType2D::Dynamic, {"CollisionEnter:Target"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ContactLog* target = nullptr;
    ContactLog* mover = nullptr;
    LoadScene(test.name, [&] {
      GameObject* t = Box("Target", {2, 0}, "Wall", test.targetIsTrigger);
      if (test.targetBody != RigidbodyType2D::Static) t->AddComponent<Rigidbody2D>()->SetBodyType(test.targetBody);
      target = t->AddComponent<ContactLog>();
      mover = Mover("Mover", {0, 0});
      mover->velocity = {5, 0};
    });
    RunSeconds(1.2);
    EXPECT_EQ(mover->contacts, test.expected);
    std::vector<std::string> mirrored;
    for (const std::string& c : test.expected) mirrored.push_back(c.substr(0, c.find(':')) + ":Mover");
    EXPECT_EQ(target->contacts, mirrored);
  }
}

TEST_F(PhysicsTest, AMovedBodyStopsAtAWallAndSlidesRoundACorner) {
  ContactLog* mover = nullptr;
  LoadScene("Walls", [&] {
    Box("Wall", {3, 0}, "Wall", false);
    Box("Upper", {3, 1}, "Wall", false);
    mover = Mover("Mover", {0, 0});
    mover->velocity = {5, 0};
  });
  RunSeconds(1.5);
  EXPECT_NEAR(mover->transform().position().x, 3.0f - 0.5f - 0.45f, 0.03f);
  EXPECT_NEAR(mover->transform().position().y, 0.0f, 1e-3f);

  // A player a little off its lane meets the corner of a wall and is pushed
  // along it into the free lane, instead of catching on the corner.
  LoadScene("Corner", [&] {
    Box("Upper", {2, 1}, "Wall", false);
    Box("Lower", {2, -1}, "Wall", false);
    mover = Mover("Mover", {0, 0.2f});
    mover->velocity = {5, 0};
  });
  RunSeconds(1.5);
  EXPECT_GT(mover->transform().position().x, 3.0f) << "it passed the gap between the walls";
}

TEST_F(PhysicsTest, ATriggerTurnedSolidOnExitStopsTheBodyComingBack) {
  ContactLog* mover = nullptr;
  GameObject* bomb = nullptr;
  LoadScene("Bomb", [&] {
    bomb = Box("Bomb", {0, 0}, "Bomb", true);
    mover = Mover("Mover", {0, 0});
    mover->onExit = [](const Contact2D& other) {
      if (other.gameObject->layer == LayerMask::NameToLayer("Bomb")) static_cast<Collider2D*>(other.collider)->SetIsTrigger(false);
    };
    mover->velocity = {5, 0};
  });
  RunSeconds(0.6);
  ASSERT_EQ(mover->contacts, (std::vector<std::string>{"TriggerEnter:Bomb", "TriggerExit:Bomb"}));
  EXPECT_FALSE(bomb->GetComponent<BoxCollider2D>()->isTrigger());
  mover->velocity = {-5, 0};
  RunSeconds(1.0);
  EXPECT_NEAR(mover->transform().position().x, 0.5f + 0.45f, 0.03f) << "stopped at the bomb";
}

TEST_F(PhysicsTest, ClearingATileRemovesItsColliderAtOnce) {
  Tilemap* grid = nullptr;
  LoadScene("Tiles", [&] {
    GameObject* blocks = engine.CreateObject("Blocks");
    blocks->layer = LayerMask::NameToLayer("Block");
    grid = blocks->AddComponent<Tilemap>();
    grid->SetTile({2, 0}, 1);
    grid->SetTile({2, 1}, 1);
    blocks->AddComponent<TilemapCollider2D>();
  });
  const LayerMask blocks = LayerMask::GetMask({"Block"});
  EXPECT_EQ(grid->WorldToCell({2.4f, 0.49f, 0}), (Vector2Int{2, 0}));
  EXPECT_EQ(grid->WorldToCell({-0.5f, -0.6f, 0}), (Vector2Int{0, -1}));
  ASSERT_NE(Physics2D::OverlapBox({2, 0}, {0.5f, 0.5f}, 0, blocks), nullptr);
  grid->ClearTile(grid->WorldToCell({2, 0, 0}));
  EXPECT_EQ(Physics2D::OverlapBox({2, 0}, {0.5f, 0.5f}, 0, blocks), nullptr) << "gone in the same step";
  EXPECT_NE(Physics2D::OverlapBox({2, 1}, {0.5f, 0.5f}, 0, blocks), nullptr);
  EXPECT_EQ(grid->GetComponent<TilemapCollider2D>()->shapeCount(), 1u);
  grid->SetTile({5, 5}, 2);
  EXPECT_NE(Physics2D::OverlapBox({5, 5}, {0.5f, 0.5f}, 0, blocks), nullptr);
  // The grid grows round tiles set far off on any side and keeps what it had.
  grid->SetTile({-7, -3}, 3);
  grid->SetTile({40, -9}, 1);
  std::vector<std::pair<Vector2Int, int>> tiles;
  grid->ForEachTile([&](Vector2Int cell, int tile) { tiles.emplace_back(cell, tile); });
  const std::vector<std::pair<Vector2Int, int>> rowOrder = {{{40, -9}, 1}, {{-7, -3}, 3}, {{2, 1}, 1}, {{5, 5}, 2}};
  EXPECT_EQ(tiles, rowOrder);
  for (const auto& [cell, tile] : rowOrder) {
    EXPECT_NE(Physics2D::OverlapBox({static_cast<float>(cell.x), static_cast<float>(cell.y)}, {0.5f, 0.5f}, 0, blocks), nullptr)
        << cell.x << ", " << cell.y;
  }
  EXPECT_EQ(grid->GetComponent<TilemapCollider2D>()->shapeCount(), 4u);
  EXPECT_EQ(grid->GetTile({-8, -3}), 0);
}

// A scene's end lets the whole simulation go at once; what outlives the
// scene (a body and a static collider kept across scenes) is simulated again
// in the next one, and what ended with its scene is gone from every query.
TEST_F(PhysicsTest, ASceneEndsWithItsBodiesAndWhatOutlivesItGoesOn) {
  GameObject* kept = nullptr;
  ContactLog* mover = nullptr;
  LoadScene("First", [&] {
    Box("Wall", {3, 0}, "Wall", false);
    GameObject* empty = engine.CreateObject("EmptyGrid");  // a collider on a body with no shape
    empty->AddComponent<Tilemap>();
    empty->AddComponent<TilemapCollider2D>();
    kept = Box("Kept", {0, 3}, "Wall", false);
    mover = Mover("Runner", {0, 0});
    engine.DontDestroyOnLoad(kept);
    engine.DontDestroyOnLoad(&mover->gameObject());
  });
  Frames(2);
  const LayerMask walls = LayerMask::GetMask({"Wall"});
  ASSERT_NE(Physics2D::OverlapBox({3, 0}, {0.5f, 0.5f}, 0, walls), nullptr);
  LoadScene("Second", [] {});
  EXPECT_EQ(Physics2D::OverlapBox({3, 0}, {0.5f, 0.5f}, 0, walls), nullptr) << "the first scene's wall is gone";
  EXPECT_EQ(Physics2D::OverlapBox({0, 3}, {0.5f, 0.5f}, 0, walls), kept->GetComponent<BoxCollider2D>());
  // The kept body still moves and is stopped by the kept wall.
  mover->velocity = {0, 4};
  RunSeconds(1.0);
  EXPECT_NEAR(mover->transform().position().y, 3.0f - 0.5f - 0.45f, 0.05f);
  EXPECT_EQ(mover->contacts.back(), "CollisionEnter:Kept");
}

TEST_F(PhysicsTest, ContactCallbacksMayDestroyAndCreate) {
  ContactLog* mover = nullptr;
  LoadScene("Safety", [&] {
    for (int i = 1; i <= 3; ++i) Box(("Pickup" + std::to_string(i)).c_str(), {static_cast<float>(i), 0}, "Bomb", true);
    mover = Mover("Mover", {0, 0});
    mover->velocity = {6, 0};
  });
  mover->gameObject().AddComponent<Eater>();
  RunSeconds(1.0);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(engine.FindByPath("Pickup" + std::to_string(i)), nullptr);
  EXPECT_GT(mover->transform().position().x, 3.5f);
}

}  // namespace
}  // namespace gb::testing

namespace gb::testing {
namespace {

TEST_F(PhysicsTest, AFixtureNamesItsColliderInANumberAnyPointerHolds) {
  // Colliders come and go, so handles carry generations beyond the first.
  for (int i = 0; i < 5; ++i) engine.DestroyImmediate(Box("Gone", {0, 0}, "Wall", false));
  GameObject* kept = Box("Kept", {3, 0}, "Wall", false);
  GameObject* trigger = Box("Trigger", {5, 0}, "Block", true);
  RunSeconds(0.05);  // a physics step builds the fixtures
  int fixtures = 0;
  for (b2Body* body = physics.world().GetBodyList(); body; body = body->GetNext()) {
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      ++fixtures;
      const uintptr_t data = f->GetUserData().pointer;
      // A 32-bit phone (or the browser) has pointers of 32 bits.
      EXPECT_LE(static_cast<uint64_t>(data), 0xffffffffull);
      Collider2D* named = physics.ColliderOfData(data);
      ASSERT_NE(named, nullptr);
      EXPECT_TRUE(&named->gameObject() == kept || &named->gameObject() == trigger);
    }
  }
  EXPECT_EQ(fixtures, 2);
  EXPECT_EQ(physics.OverlapBox({3, 0}, {0.5f, 0.5f}, 0, LayerMask::GetMask({"Wall"})), kept->GetComponent<BoxCollider2D>());
  // A collider gone: what its fixtures carried names nothing, even once its
  // number serves another.
  const uintptr_t old = physics.FixtureUserData(*kept->GetComponent<BoxCollider2D>());
  engine.DestroyImmediate(kept);
  EXPECT_EQ(physics.ColliderOfData(old), nullptr);
  Box("New", {7, 0}, "Wall", false);
  RunSeconds(0.05);
  EXPECT_EQ(physics.ColliderOfData(old)->gameObject().name(), "New");
}

}  // namespace
}  // namespace gb::testing
