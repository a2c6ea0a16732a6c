// The order of component steps, proved with probes that record every step.

#include <functional>

#include "tests/support/engine_fixture.h"

namespace gb::testing {
namespace {

using Steps = std::vector<std::string>;

// The steps of one object's probe.
Steps Only(const Steps& steps, const std::string& label) {
  Steps mine;
  for (const std::string& s : steps) {
    // Searching backwards from position 0 can match just at the start, so this is a prefix test.
    // The colon keeps label "C" from also taking in "Copy:Start".
    if (s.rfind(label + ":", 0) == 0) mine.push_back(s);
  }
  return mine;
}

// The scene of every case: A active; B inactive at load; C active with its
// probe disabled; P active with an active child Q.
class LifecycleTest : public EngineTest {
 public:
  // Each call points the members at newly made objects but leaves the recorded steps alone, so a
  // test clears them itself when it wants a fresh list.
  void Build() {
    LoadScene("Lifecycle", [this] {
      a = engine.CreateObject("A");
      probeA = AddProbe(a, steps, "A");
      b = engine.CreateObject("B");
      probeB = AddProbe(b, steps, "B");
      // The load runs the creation steps after this whole function, so B is already inactive by
      // then and gets neither Awake nor OnEnable.
      b->SetActive(false);
      c = engine.CreateObject("C");
      probeC = AddProbe(c, steps, "C");
      // A disabled probe on an active object still gets its Awake at load; OnEnable and Start wait
      // until it is enabled.
      probeC->SetEnabled(false);
      p = engine.CreateObject("P");
      AddProbe(p, steps, "P");
      q = engine.CreateObject("Q", p);
      AddProbe(q, steps, "Q");
    });
  }

  // Plain pointers, not cleared when their object is destroyed: after destroying one, build again
  // before using it.
  GameObject *a = nullptr, *b = nullptr, *c = nullptr, *p = nullptr, *q = nullptr;
  Probe *probeA = nullptr, *probeB = nullptr, *probeC = nullptr;
};

TEST_F(LifecycleTest, LoadRunsEveryCreationBeforeAnyStartThenFixedAndFrameSteps) {
  Build();
  // Each object gets its Awake and OnEnable together before the next one wakes, and a parent comes
  // before its child.
  EXPECT_EQ(steps, (Steps{"A:Awake", "A:OnEnable", "C:Awake", "P:Awake", "P:OnEnable", "Q:Awake", "Q:OnEnable"}));
  steps.clear();
  Frames(1, 0.02);  // one fixed step
  // Each kind of step goes through all the objects before the next kind begins, and Start comes
  // ahead of the frame's fixed step.
  EXPECT_EQ(steps, (Steps{"A:Start", "P:Start", "Q:Start", "A:FixedUpdate", "P:FixedUpdate", "Q:FixedUpdate",
                          "A:Update", "P:Update", "Q:Update"}));
}

// The change takes the fixture as an argument because the table is filled before Build runs, while
// the object pointers are still null.
struct ChangeCase {
  const char* name;
  std::function<void(LifecycleTest&)> change;
  Steps expected;  // steps recorded by the change itself
};

TEST_F(LifecycleTest, StateChangesRunEnableAndDisableOnlyWhenTheStateChanges) {
  // Disabling goes from parent to child and skips what is already off, so Q switched off first is
  // not disabled again with P. Destroying P disables the whole tree before the first OnDestroy. B
  // never woke, so its destruction records nothing.
  const std::vector<ChangeCase> cases = {
      {"disable", [](LifecycleTest& t) { t.probeA->SetEnabled(false); }, {"A:OnDisable"}},
      {"disable twice", [](LifecycleTest& t) { t.probeA->SetEnabled(false); t.probeA->SetEnabled(false); },
       {"A:OnDisable"}},
      {"enable an enabled one", [](LifecycleTest& t) { t.probeA->SetEnabled(true); }, {}},
      {"disable and enable again", [](LifecycleTest& t) { t.probeA->SetEnabled(false); t.probeA->SetEnabled(true); },
       {"A:OnDisable", "A:OnEnable"}},
      {"enable a component of an inactive object", [](LifecycleTest& t) { t.probeB->SetEnabled(false); t.probeB->SetEnabled(true); },
       {}},
      {"first activation creates", [](LifecycleTest& t) { t.b->SetActive(true); }, {"B:Awake", "B:OnEnable"}},
      {"activation keeps a disabled component off", [](LifecycleTest& t) { t.c->SetActive(false); t.c->SetActive(true); },
       {}},
      {"deactivating a parent disables its child", [](LifecycleTest& t) { t.p->SetActive(false); },
       {"P:OnDisable", "Q:OnDisable"}},
      {"deactivating an inactive child's parent", [](LifecycleTest& t) { t.q->SetActive(false); t.p->SetActive(false); },
       {"Q:OnDisable", "P:OnDisable"}},
      {"destroy now", [](LifecycleTest& t) { t.engine.DestroyImmediate(t.p); },
       {"P:OnDisable", "Q:OnDisable", "P:OnDestroy", "Q:OnDestroy"}},
      {"destroy an object never active", [](LifecycleTest& t) { t.engine.DestroyImmediate(t.b); }, {}},
  };
  for (const ChangeCase& test : cases) {
    SCOPED_TRACE(test.name);
    // A new scene for each case keeps one change from affecting the next. The frame gets the Start
    // steps over with, and clearing afterwards leaves just the steps of the change itself.
    Build();
    Frames(1);
    steps.clear();
    test.change(*this);
    EXPECT_EQ(steps, test.expected);
  }
}

TEST_F(LifecycleTest, DisabledComponentsGetNoFrameOrPhysicsStepsAndStartWhenFirstEnabled) {
  Build();
  Frames(1);
  steps.clear();
  probeA->SetEnabled(false);
  Frames(2, 0.02);
  // Two frames with a fixed step each have passed, yet the disable is the last that A hears.
  EXPECT_EQ(Only(steps, "A"), (Steps{"A:OnDisable"}));
  steps.clear();
  probeC->SetEnabled(true);
  Frames(1, 0.02);
  // C had its Awake at load and gets no second one. Its Start comes in the first frame after
  // enabling, still before that frame's FixedUpdate.
  EXPECT_EQ(Only(steps, "C"), (Steps{"C:OnEnable", "C:Start", "C:FixedUpdate", "C:Update"}));
}

TEST_F(LifecycleTest, DestroyWaitsForTheEndOfTheFrame) {
  Build();
  Frames(1);
  steps.clear();
  engine.Destroy(a);
  EXPECT_TRUE(ObjectRef(a));
  Frames(1, 0.02);
  // A queued object lives through the whole next frame, fixed step included, before it is disabled
  // and destroyed.
  EXPECT_EQ(Only(steps, "A"), (Steps{"A:FixedUpdate", "A:Update", "A:OnDisable", "A:OnDestroy"}));
}

// Runs what it is given as its object is destroyed.
class OnDestroyHook : public Component {
  GB_COMPONENT(OnDestroyHook)

 public:
  std::function<void()> hook;

 protected:
  void OnDestroy() override {
    // Calling an empty std::function throws, so a hook that was not set is skipped.
    if (hook) hook();
  }
};

// What an object's OnDestroy does to its own tree is what goes: a child it
// makes there goes with it, a child it moves out stays, and a tree left as it
// was goes whole.
TEST_F(LifecycleTest, AnOnDestroyThatReshapesItsTreeIsFollowed) {
  // The objects come in as arguments because the table is made before any root or child exists.
  struct Case {
    const char* name;
    std::function<void(GameObject& root, GameObject& child)> reshape;
    bool childStays;
  };
  ObjectRef made;
  const std::vector<Case> cases = {
      {"left alone", [](GameObject&, GameObject&) {}, false},
      {"a child made", [&](GameObject& root, GameObject&) { made = ObjectRef(engine.CreateObject("Made", &root)); }, false},
      {"a child moved out", [](GameObject&, GameObject& child) { child.SetParent(nullptr); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build();
    made = ObjectRef();
    GameObject* root = engine.CreateObject("Root");
    GameObject* child = engine.CreateObject("Child", root);
    const ObjectRef grandchild(engine.CreateObject("Grandchild", child));
    // Capturing the case by reference is enough, as the hook runs inside DestroyImmediate below,
    // within the same turn of the loop.
    root->AddComponent<OnDestroyHook>()->hook = [&c, root, child] { c.reshape(*root, *child); };
    // Handles are taken before the destruction, because a plain pointer cannot tell afterwards
    // whether its object is gone.
    const ObjectRef rootRef(root), childRef(child);
    engine.DestroyImmediate(root);
    EXPECT_FALSE(rootRef);
    EXPECT_EQ(static_cast<bool>(childRef), c.childStays);
    EXPECT_EQ(static_cast<bool>(grandchild), c.childStays) << "a grandchild goes or stays with its parent";
    EXPECT_FALSE(made) << "a child made as its parent goes goes too";
  }
}

TEST_F(LifecycleTest, InstantiatedCopiesAreCreatedAtOnceAndStartNextFrame) {
  Build();
  Frames(1);
  steps.clear();
  // The builder makes one copy and returns its root. The 30 degree turn is there to show what
  // Instantiate does with a rotation set by the builder.
  Prefab prefab("Copy", [this] {
    GameObject* root = engine.CreateObject("Copy");
    AddProbe(root, steps, "Copy");
    root->transform.SetLocalRotation(30.0f);
    return root;
  });
  GameObject* copy = engine.Instantiate(prefab, {2.0f, 3.0f, 0.0f});
  EXPECT_EQ(steps, (Steps{"Copy:Awake", "Copy:OnEnable"}));
  EXPECT_EQ(copy->transform.position(), Vector3(2.0f, 3.0f, 0.0f));
  // Instantiate places the root at the given position with no rotation, so the builder's 30
  // degrees are gone.
  EXPECT_EQ(copy->transform.rotation(), 0.0f);
  GameObject* second = engine.Instantiate(prefab, {});
  EXPECT_NE(second, copy);
  steps.clear();
  Frames(1, 0.02);
  // No frame ran between the two copies, so both start in this one. Both finish each kind of step
  // before the next kind begins.
  EXPECT_EQ(Only(steps, "Copy"), (Steps{"Copy:Start", "Copy:Start", "Copy:FixedUpdate", "Copy:FixedUpdate",
                                        "Copy:Update", "Copy:Update"}));
}

TEST_F(LifecycleTest, ContactsReachDisabledComponentsButNotInactiveObjects) {
  Build();
  Frames(1);
  steps.clear();
  probeC->SetEnabled(false);
  const Contact2D other{a, probeA};
  engine.SendContact(*c, Engine::ContactKind::kTriggerEnter, other);
  engine.SendContact(*c, Engine::ContactKind::kCollisionEnter, other);
  engine.SendContact(*c, Engine::ContactKind::kTriggerExit, other);
  engine.SendContact(*b, Engine::ContactKind::kTriggerEnter, other);
  // Contacts are delivered within the call, without a frame. The fourth went to B, which is
  // inactive, and left no step.
  EXPECT_EQ(steps, (Steps{"C:OnTriggerEnter2D", "C:OnCollisionEnter2D", "C:OnTriggerExit2D"}));
}

TEST_F(LifecycleTest, LookupsFollowTheHierarchyAndSkipInactiveObjects) {
  Build();
  GameObject* r = engine.CreateObject("R", q);
  Probe* probeR = AddProbe(r, steps, "R");
  // The object's own component comes first, then those further down, parent before child.
  EXPECT_EQ(p->GetComponentsInChildren<Probe>(), (std::vector<Probe*>{p->GetComponent<Probe>(), q->GetComponent<Probe>(), probeR}));
  q->SetActive(false);
  // R was not switched off itself, but it is inactive through its parent Q and drops out as well.
  EXPECT_EQ(p->GetComponentsInChildren<Probe>(), (std::vector<Probe*>{p->GetComponent<Probe>()}));
  // Passing true takes in inactive objects too: P, Q and R make 3.
  EXPECT_EQ(p->GetComponentsInChildren<Probe>(true).size(), 3u);
  EXPECT_EQ(engine.FindByPath("P/Q/R"), r);
  // Each part of a path must be a direct child of the part before it; R lies under Q, so skipping
  // Q finds nothing.
  EXPECT_EQ(engine.FindByPath("P/R"), nullptr);
  EXPECT_EQ(engine.FindObjectOfType<Probe>(), probeA);
  a->SetActive(false);
  // With A off the search passes over B, inactive since Build, and reaches C.
  EXPECT_EQ(engine.FindObjectOfType<Probe>(), probeC);  // disabled, but on an active object
}

// Siblings of one name are told apart in paths: the second is "Item[1]",
// the first keeps its plain name, and a plain name finds the first under
// which the rest of the path lies.
TEST_F(LifecycleTest, PathsNumberSameNamedSiblings) {
  Build();
  GameObject* list = engine.CreateObject("List", p);
  std::vector<GameObject*> items;
  for (int i = 0; i < 3; ++i) items.push_back(engine.CreateObject("Item", list));
  GameObject* buy = engine.CreateObject("Buy", items[1]);
  GameObject* other = engine.CreateObject("Other", list);
  GameObject* twin = engine.CreateObject("P");  // a second root of that name
  GameObject* twinChild = engine.CreateObject("Only", twin);
  struct Case {
    std::string path;
    GameObject* object;
  };
  const std::vector<Case> cases = {
      {"P/List/Item", items[0]}, {"P/List/Item[1]", items[1]}, {"P/List/Item[2]", items[2]},
      {"P/List/Item[1]/Buy", buy}, {"P/List/Other", other}, {"P[1]/Only", twinChild},
  };
  // Each pair is checked both ways: the object writes this path, and the path leads back to the
  // object.
  for (const Case& c : cases) {
    EXPECT_EQ(c.object->path(), c.path);
    EXPECT_EQ(engine.FindByPath(c.path), c.object) << c.path;
  }
  // The first Item has no Buy, so the search goes on to its next sibling of that name.
  EXPECT_EQ(engine.FindByPath("P/List/Item/Buy"), buy) << "a plain name finds the first that fits";
  // The P made by Build has no child called Only, so the second root is tried.
  EXPECT_EQ(engine.FindByPath("P/Only"), twinChild);
  // The number 0 is accepted when reading, though path() writes the first sibling without one.
  EXPECT_EQ(engine.FindByPath("P/List/Item[0]"), items[0]);
  EXPECT_EQ(engine.FindByPath("P/List/Item[3]"), nullptr);
  // A number ties the search to one sibling: the third Item has no Buy, and the second is not
  // tried in its place.
  EXPECT_EQ(engine.FindByPath("P/List/Item[2]/Buy"), nullptr);
  EXPECT_EQ(engine.FindByPath("P/List/Item[x]"), nullptr);
  // A number too large for 64 bits finds nothing, like one that is not a number, rather than
  // wrapping round to some sibling.
  EXPECT_EQ(engine.FindByPath("P/List/Item[99999999999999999999]"), nullptr);
  EXPECT_EQ(list->Find("Item[2]"), items[2]);
}

TEST_F(LifecycleTest, AChildMovesAmongItsSiblingsAndTheirNumbersFollow) {
  Build();
  GameObject* list = engine.CreateObject("List", p);
  // These locals hide the fixture's members a, b and c for the rest of the test.
  GameObject* a = engine.CreateObject("Item", list);
  GameObject* b = engine.CreateObject("Item", list);
  GameObject* c = engine.CreateObject("Other", list);
  c->SetSiblingIndex(0);
  EXPECT_EQ(list->children(), (std::vector<GameObject*>{c, a, b}));
  a->SetSiblingIndex(99);  // past the end: the last
  EXPECT_EQ(list->children(), (std::vector<GameObject*>{c, b, a}));
  EXPECT_EQ(a->GetSiblingIndex(), 2u);
  // Other stands first but has a different name, so it does not count: b is now the plain Item and
  // a is number 1.
  EXPECT_EQ(a->path(), "P/List/Item[1]") << "a path numbers same-named siblings in their new order";
  EXPECT_EQ(engine.FindByPath("P/List/Item"), b);
}

TEST_F(LifecycleTest, ChildrenMoveAndTurnWithTheirParent) {
  Build();
  p->transform.SetPosition({1.0f, 1.0f, 0.0f});
  q->transform.SetLocalPosition({1.0f, 0.0f, 0.0f});
  p->transform.SetRotation(90.0f);
  // Turned by 90 degrees, Q's local (1, 0) becomes (0, 1); added to P's position (1, 1) it gives
  // (1, 2).
  EXPECT_EQ(q->transform.position(), Vector3(1.0f, 2.0f, 0.0f));
  EXPECT_FLOAT_EQ(q->transform.rotation(), 90.0f);
  q->transform.SetPosition({0.0f, 1.0f, 0.0f});
  // The way back: (0, 1) less P's (1, 1) is (-1, 0), and turning that by -90 degrees gives the
  // local (0, 1).
  EXPECT_EQ(q->transform.localPosition(), Vector3(0.0f, 1.0f, 0.0f));
}

// Counts, at its creation, the probes of the whole scene.
class Census : public Component {
  GB_COMPONENT(Census)
  size_t seen = 0;

 protected:
  // Counted inside Awake and kept, since a count taken after the load could not show what was
  // visible at that moment.
  void Awake() override { seen = Engine::Current().FindObjectsOfType<Probe>().size(); }
};

TEST_F(LifecycleTest, AnAwakeFindsEveryActiveObjectOfItsSceneWhicheverWakesFirst) {
  Census* census = nullptr;
  LoadScene("Census", [&] {
    // Made first so that it wakes before the probes below. If objects became visible one by one as
    // they woke, it would count 0.
    census = engine.CreateObject("First")->AddComponent<Census>();
    AddProbe(engine.CreateObject("Later"), steps, "L");
    GameObject* parent = engine.CreateObject("Parent");
    AddProbe(engine.CreateObject("Child", parent), steps, "C");
    GameObject* hidden = engine.CreateObject("Hidden");
    AddProbe(hidden, steps, "H");
    hidden->SetActive(false);
  });
  EXPECT_EQ(census->seen, 2u) << "the later object and the child, not the hidden one";
}

}  // namespace
}  // namespace gb::testing
