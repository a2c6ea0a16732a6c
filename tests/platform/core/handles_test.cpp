// Handles to objects and components read as empty once their target dies.

#include "tests/support/engine_fixture.h"

namespace gb::testing {
namespace {

// Takes handles to objects and components, destroys the targets at once, at the end of a frame or
// after a delay, and checks when the handles turn empty. A bare component is enough here, since
// the tests look at identity and not at behaviour.
class Marker : public Component {
  GB_COMPONENT(Marker)
};

class HandlesTest : public EngineTest {};

TEST_F(HandlesTest, ReadEmptyAfterDestructionAndStayEmptyWhenTheSlotIsReused) {
  GameObject* doomed = engine.CreateObject("Doomed");
  Marker* marker = doomed->AddComponent<Marker>();
  const ObjectRef objectRef(doomed);
  const Ref<Marker> markerRef(marker);
  const Ref<Component> baseRef(markerRef);
  ASSERT_EQ(objectRef.get(), doomed);
  ASSERT_EQ(markerRef.get(), marker);
  ASSERT_EQ(baseRef.get(), marker);

  engine.DestroyImmediate(doomed);
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(markerRef);
  EXPECT_FALSE(baseRef);

  GameObject* reuser = engine.CreateObject("Reuser");
  Marker* second = reuser->AddComponent<Marker>();
  // Without this reuse the checks below would prove little: an old handle has to tell the slot's
  // new occupant from its own target.
  EXPECT_EQ(reuser->id().index, objectRef.id().index) << "the freed slot is taken again";
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(markerRef);
  EXPECT_EQ(Ref<Marker>(second).get(), second);
}

TEST_F(HandlesTest, ChildrenDieWithTheirParent) {
  GameObject* parent = engine.CreateObject("Parent");
  GameObject* child = engine.CreateObject("Child", parent);
  const ObjectRef childRef(child);
  engine.Destroy(parent);
  EXPECT_TRUE(childRef) << "Destroy waits for the end of the frame";
  Frames(1);
  EXPECT_FALSE(childRef);
  EXPECT_TRUE(engine.roots().empty());
}

TEST_F(HandlesTest, DelayedDestroyCountsScaledTime) {
  const ObjectRef ref(engine.CreateObject("Later"));
  engine.Destroy(ref.get(), 1.0f);
  RunSeconds(0.9);
  EXPECT_TRUE(ref);
  // At scale 0 this second adds nothing to the 0.9 s counted so far; the last 0.2 s then passes
  // the 1 s delay.
  Time::SetTimeScale(0.0f);
  RunSeconds(1.0);
  EXPECT_TRUE(ref);
  Time::SetTimeScale(1.0f);
  RunSeconds(0.2);
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace gb::testing
