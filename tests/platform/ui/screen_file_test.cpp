// Screen files: a small screen made from its file (rects, components and
// their fields, references, texts in three languages, a click calling an
// operation), and broken files, each refused with the place of its fault.

#include <gtest/gtest.h>

#include "platform/core/component_types.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/screen_file.h"
#include "platform/ui/widgets.h"
#include "tests/support/headless.h"
#include "tests/support/temp_dir.h"

namespace gb::testing {
namespace {

// Counts the clicks a screen connects to it, keeps the last text and number
// it was given.
class Counter : public Component {
  GB_COMPONENT(Counter)

  int clicks = 0;
  std::string said;
  float value = 0.0f;
  // Both references are filled from paths in the file. A component is named with its type after a
  // "#", as in "Canvas/Press#Button"; an object is named by its path alone, as in "Canvas/Panel".
  Ref<Button> button;
  Ref<GameObject> panel;

  // The names given here are the keys a file may use under "fields". What is not described, such
  // as said and value, is no field to a file and changes here through the operations alone.
  void Describe(FieldVisitor& v) override {
    v.Field("clicks", clicks, FieldFlags::kPrivate);
    v.Field("button", button);
    v.Field("panel", panel);
  }
  // The three operations cover the three shapes a connection can meet. Count takes nothing and
  // refuses a "with"; Say needs the text of "with"; Set needs a number from the event itself,
  // which a slider's change carries and a click does not. The lambdas hold a plain this, so they
  // may be called only while the Counter lives.
  void Operations(OperationVisitor& v) override {
    v.Operation("Count", [this] { ++clicks; });
    v.Operation("Say", [this](const std::string& text) { said = text; });
    v.Operation("Set", [this](float number) { value = number; });
  }
};

// Gives each test the component types and the texts hook that screens are made with, on top of the
// headless engine.
class ScreenFileTest : public HeadlessTest {
 public:
  // Parse refuses a component type it has no name for, so the types must be registered before a
  // test parses anything. GoogleTest makes a new fixture for each test, so both registrations run
  // again every time and have to bear the repetition.
  ScreenFileTest() {
    AddPlatformComponentTypes();
    ComponentTypes::Add<Counter>();
  }
  // The texts hook of a game: English, and the three kept as "en|ru|tr".
  ScreenHooks hooks{[](Component& c, const std::string& field, const Json& texts) -> std::string {
    auto* text = dynamic_cast<Text*>(&c);
    // The returned string is the problem, and an empty one means the text was set. The cast gives
    // null for a component that is not a Text, so this check has to come before text is used.
    if (!text || field != "text") return "only a Text's text comes in three languages";
    text->SetText(texts["en"].get<std::string>() + "|" + texts["ru"].get<std::string>() + "|" + texts["tr"].get<std::string>());
    return {};
  }};
};

// References run both ways here: Press and Volume name the Counter, which stands later in the
// file, and the Counter names nodes under Canvas. Neither order of nodes would satisfy both, so
// targets can be looked up only once the nodes exist. Press has two connections on one event, and
// Volume takes its two events from two different components.
constexpr const char* kScreen = R"({"nodes": [
  {"name": "Canvas", "rect": {"stretch": true}, "components": [{"type": "Canvas", "fields": {"sortingOrder": 3}}],
   "children": [
    {"name": "Panel", "rect": {"anchor": [0.5, 0], "position": [0, 110], "size": [400, 200], "pivot": [0.5, 0]},
     "components": [{"type": "Image", "fields": {"sprite": "ui/panel", "type": "sliced", "color": [1, 0.5, 0.5, 1]}}],
     "children": [
      {"name": "Title", "rect": {"stretch": [8, 4, 8, 8]},
       "components": [{"type": "Text", "fields": {"text": {"en": "HELLO", "ru": "ПРИВЕТ", "tr": "MERHABA"}, "fontSize": 30, "outline": 2}}]}]},
    {"name": "Press", "rect": {"anchor": [0, 0], "position": [100, 100], "size": [200, 80], "pivot": [0, 0]},
     "components": [{"type": "Image", "fields": {"sprite": "ui/button"}}, {"type": "Button"}],
     "on": [{"event": "click", "target": "Counter#Counter", "operation": "Count"},
            {"event": "click", "target": "Counter#Counter", "operation": "Say", "with": "Levels"}]},
    {"name": "Volume", "rect": {"anchor": [0, 0], "position": [0, 0], "size": [200, 20]},
     "components": [{"type": "Slider"}, {"type": "LongPress", "fields": {"holdSeconds": 2}}],
     "on": [{"event": "change", "target": "Counter#Counter", "operation": "Set"},
            {"event": "hold", "target": "Counter#Counter", "operation": "Count"}]},
    {"name": "Hidden", "rect": {"anchor": [0, 0], "position": [0, 0], "size": [10, 10]}, "active": false}]},
  {"name": "Counter", "components": [{"type": "Counter", "fields": {"button": "Canvas/Press#Button", "panel": "Canvas/Panel"}}]}
]})";

TEST_F(ScreenFileTest, AScreenIsMadeAsItsFileSays) {
  std::string error;
  const auto screen = ScreenFile::Parse(kScreen, "menu.json", error);
  ASSERT_TRUE(screen) << error;
  // Without a parent the file's top nodes become roots, which is why the paths below begin with
  // "Canvas" and "Counter".
  ASSERT_TRUE(screen->Build(nullptr, hooks, error)) << error;
  GameObject* panel = engine.FindByPath("Canvas/Panel");
  ASSERT_NE(panel, nullptr);
  const auto* rect = panel->GetComponent<RectTransform>();
  EXPECT_EQ(rect->anchoredPosition, (Vector2{0, 110}));
  EXPECT_EQ(rect->sizeDelta, (Vector2{400, 200}));
  EXPECT_EQ(rect->pivot, (Vector2{0.5f, 0}));
  const auto* image = panel->GetComponent<Image>();
  EXPECT_EQ(image->type, Image::Type::kSliced);
  EXPECT_EQ(image->sprite.name(), "ui/panel");
  EXPECT_EQ(image->color.g, 0.5f);
  EXPECT_EQ(engine.FindByPath("Canvas")->GetComponent<Canvas>()->sortingOrder, 3);
  const auto* title = engine.FindByPath("Canvas/Panel/Title")->GetComponent<Text>();
  // The joined text shows that the hook was given all three languages, and that a field written as
  // an object of languages goes through it.
  EXPECT_EQ(title->text(), "HELLO|ПРИВЕТ|MERHABA");
  EXPECT_EQ(title->fontSize, 30);
  EXPECT_EQ(title->outline, 2);
  // An inactive object is still found by its path; only its own active flag is off.
  EXPECT_FALSE(engine.FindByPath("Canvas/Hidden")->activeSelf());

  auto* counter = engine.FindByPath("Counter")->GetComponent<Counter>();
  Button* press = engine.FindByPath("Canvas/Press")->GetComponent<Button>();
  EXPECT_EQ(counter->button.get(), press) << "a reference set by the path of its target";
  EXPECT_EQ(counter->panel.get(), panel);
  // Each tap runs both of the button's connections: Count brings clicks to 2, while Say sets the
  // same text twice.
  press->Tap();
  press->Tap();
  EXPECT_EQ(counter->clicks, 2) << "each click calls the operation it is connected to";
  EXPECT_EQ(counter->said, "Levels") << "an operation that takes a text is given the connection's";
  engine.FindByPath("Canvas/Volume")->GetComponent<Slider>()->SetValue(0.25f);
  EXPECT_EQ(counter->value, 0.25f) << "a slider's change carries its value";
  EXPECT_EQ(engine.FindByPath("Canvas/Volume")->GetComponent<LongPress>()->holdSeconds, 2.0f);
  // The hold is raised by hand, so the test need not keep a press down for the 2 seconds set in
  // the file. It goes to the same Count as the button, hence 2 + 1 = 3.
  engine.FindByPath("Canvas/Volume")->GetComponent<LongPress>()->onHold();
  EXPECT_EQ(counter->clicks, 3) << "a long press's hold calls its operation";
}

TEST_F(ScreenFileTest, ABrokenFileIsRefusedWithThePlaceOfItsFault) {
  struct Case {
    const char* text;
    const char* problem;  // what the message says after "s.json: "
  };
  // These are faults Parse can find from the text and the registered types alone, with no scene
  // made. In the first case the text is 11 characters long, so the fault is at column 12, where
  // the input ends. Paths join names with "/", and a second sibling of the same name is written
  // A[1], counting from 0.
  const Case cases[] = {
      {R"({"nodes": [)", "not valid JSON, at line 1, column 12"},
      {R"({"screens": []})", R"(a screen file is {"nodes": [...]})"},
      {R"({"nodes": [{"rect": {}}]})", "the file: a node without a name"},
      {R"({"nodes": [{"name": "A", "colour": 1}]})", R"(A: no node key is named "colour" (keys: name, rect, active, components, children, on, template, only))"},
      {R"({"nodes": [{"name": "A", "only": "two"}]})", R"(A: "only": expected a list of the screen's variants the node is made in)"},
      {R"({"nodes": [{"name": "A", "rect": {"anchor": [0, 0], "anchorMin": [0, 0], "anchorMax": [1, 0], "position": [0, 0], "size": [1, 1]}}]})",
       "A: rect: anchors spread from anchorMin to anchorMax, both given, in place of anchor"},
      {R"({"nodes": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Imag"}]}]}]})",
       R"(A/B: components[0]: no component type is named "Imag")"},
      {R"({"nodes": [{"name": "A", "components": [{"type": "Text", "fields": {"fontsize": 3}}]}]})",
       R"(A: components[0] (Text): no field is named "fontsize")"},
      {R"({"nodes": [{"name": "A", "components": [{"type": "Button", "fields": {"pressed": true}}]}]})",
       R"(A: components[0] (Button): "pressed" is shown, not set)"},
      {R"({"nodes": [{"name": "A", "rect": {"anchor": [0, 0], "size": [1, 1]}}]})",
       "A: rect: a pinned rect needs anchor, position and size"},
      {R"({"nodes": [{"name": "A", "rect": {"stretch": true, "size": [1, 1]}}]})",
       "A: rect: either pinned (anchor, position, size) or stretched, not both"},
      {R"({"nodes": [{"name": "A"}, {"name": "A", "active": 1}]})", R"(A[1]: "active": expected true or false)"},
      {R"({"nodes": [{"name": "A", "on": [{"event": "click", "target": "B#C", "operation": "D", "with": 3}]}]})",
       R"(A: a connection is {"event": "click", "target": "PATH#Type", "operation": "Name"} and, for an operation that takes a text, "with": "TEXT")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(ScreenFile::Parse(c.text, "s.json", error));
    // rfind with position 0 can match only at the very start, so this asks whether the message
    // begins with the expected words. A message may go on after them, as the JSON one may with the
    // parser's own details.
    EXPECT_EQ(error.rfind(std::string("s.json: ") + c.problem, 0), 0u) << error;
  }
}

// A file read again while it is unchanged gives what was read; an edit (a
// broken one, then its mend) is read anew.
TEST_F(ScreenFileTest, AnUnchangedFileIsReadOnceAndAnEditedOneAgain) {
  TempDir dir;
  const std::string path = dir.File("s.json");
  std::string error;
  WriteBytes(path, R"({"nodes": [{"name": "T", "template": true}]})");
  const std::shared_ptr<const ScreenFile> first = ScreenFile::ReadKept(path, error);
  ASSERT_TRUE(first) << error;
  // Comparing shared pointers compares addresses, so this asks for the very same object and not
  // merely for an equal one read again.
  EXPECT_EQ(ScreenFile::ReadKept(path, error), first);
  // Every write in this test changes the file's length as well as its words, so the edits differ
  // in size even where two writes fall within one tick of the file's clock.
  WriteBytes(path, R"({"nodes": [{"name": "Two", "template": true}]})");
  const std::shared_ptr<const ScreenFile> edited = ScreenFile::ReadKept(path, error);
  ASSERT_TRUE(edited) << error;
  EXPECT_EQ(edited->templates(), std::vector<std::string>{"Two"});
  WriteBytes(path, R"({"nodes": [)");
  // The last good reading is not handed out in place of the broken file: the caller gets null and
  // the error.
  EXPECT_FALSE(ScreenFile::ReadKept(path, error));
  EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
  WriteBytes(path, R"({"nodes": [{"name": "Three", "template": true}]})");
  // The failure is not kept either, so a mended file reads well at the next call with nothing to
  // reset in between.
  const std::shared_ptr<const ScreenFile> mended = ScreenFile::ReadKept(path, error);
  ASSERT_TRUE(mended) << error;
  EXPECT_EQ(mended->templates(), std::vector<std::string>{"Three"});
}

TEST_F(ScreenFileTest, AFieldOrAConnectionThatCannotBeMadeNamesItsNode) {
  struct Case {
    const char* text;
    const char* problem;
  };
  // These texts are well formed, and their faults show only when the nodes are made and joined.
  // Where a case has two faults, the event is checked first: "hover" is reported although a Button
  // has no Count, and "click" on a bare node although that node has no Counter. The events a node
  // offers are listed in the order of its components. In A/B[1] the number counts siblings as the
  // file lists them, including the first B, which belongs to variant "x".
  const Case cases[] = {
      {R"({"nodes": [{"name": "A", "components": [{"type": "Counter", "fields": {"button": "Nowhere#Button"}}]}]})",
       R"(A: Counter: button: no object is at "Nowhere")"},
      {R"({"nodes": [{"name": "A", "components": [{"type": "Counter", "fields": {"button": "A#Image"}}]}]})",
       R"(A: Counter: button: "A" has no Image)"},
      {R"({"nodes": [{"name": "A", "components": [{"type": "Text", "fields": {"fontSize": "big"}}]}]})",
       "A: Text: fontSize: expected"},
      {R"({"nodes": [{"name": "A", "children": [{"name": "B", "only": ["x"]}, {"name": "B", "components": [{"type": "Text", "fields": {"fontSize": "big"}}]}]}]})",
       "A/B[1]: Text: fontSize: expected"},
      {R"({"nodes": [{"name": "A", "on": [{"event": "click", "target": "A#Counter", "operation": "Count"}]}]})",
       "A: on click: nothing on the node raises it (events here: none)"},
      {R"({"nodes": [{"name": "A", "components": [{"type": "Button"}, {"type": "Slider"}],
                     "on": [{"event": "hover", "target": "A#Button", "operation": "Count"}]}]})",
       "A: on hover: nothing on the node raises it (events here: click, change)"},
      {R"({"nodes": [{"name": "A", "components": [{"type": "Button"}, {"type": "Counter"}],
                     "on": [{"event": "click", "target": "A#Counter", "operation": "Reset"}]}]})",
       R"(A: on click: a Counter has no operation "Reset")"},
      {R"({"nodes": [{"name": "A", "components": [{"type": "Button"}, {"type": "Counter"}],
                     "on": [{"event": "click", "target": "A#Counter", "operation": "Say"}]}]})",
       R"(A: on click: a Counter's operation "Say" takes a text: give it with "with")"},
      {R"({"nodes": [{"name": "A", "components": [{"type": "Button"}, {"type": "Counter"}],
                     "on": [{"event": "click", "target": "A#Counter", "operation": "Count", "with": "x"}]}]})",
       R"(A: on click: a Counter's operation "Count" takes no text)"},
      {R"({"nodes": [{"name": "A", "components": [{"type": "Button"}, {"type": "Counter"}],
                     "on": [{"event": "click", "target": "A#Counter", "operation": "Set"}]}]})",
       R"(A: on click: a Counter's operation "Set" takes a number, and the event carries none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    const auto screen = ScreenFile::Parse(c.text, "s.json", error);
    // Parse has to accept the text, or the case would be testing the wrong stage.
    ASSERT_TRUE(screen) << error;
    EXPECT_FALSE(screen->Build(nullptr, hooks, error));
    EXPECT_EQ(error.rfind(std::string("s.json: ") + c.problem, 0), 0u) << error;
    // A failed Build leaves the objects it had made. Nearly all lookups here are for a node called
    // A, so a leftover A from one case could answer for the next one's and change its message.
    engine.DestroyAll();
  }
}

// A template is made only when the code asks, as often as it asks, and its
// "./" references and connections point into each copy.
TEST_F(ScreenFileTest, ATemplateIsMadeAsOftenAsAskedEachCopyPointingIntoItself) {
  // "./" stands for the root of the copy being made: "./#Button" is the Button on the row itself,
  // and "./Mark" is the child below it. A plain path such as "Row#Button" would not do, since each
  // copy gets a name of its own.
  constexpr const char* kRows = R"({"nodes": [
    {"name": "List", "rect": {"stretch": true}},
    {"name": "Row", "template": true, "rect": {"anchor": [0, 0], "position": [0, 0], "size": [100, 40]},
     "components": [{"type": "Button"}, {"type": "Counter", "fields": {"button": "./#Button", "panel": "./Mark"}}],
     "on": [{"event": "click", "target": "./#Counter", "operation": "Count"}],
     "children": [{"name": "Mark", "rect": {"stretch": true}}]}]})";
  std::string error;
  const auto screen = ScreenFile::Parse(kRows, "rows.json", error);
  ASSERT_TRUE(screen) << error;
  ASSERT_TRUE(screen->Build(nullptr, hooks, error)) << error;
  EXPECT_EQ(engine.FindByPath("Row"), nullptr) << "a template waits for the code";
  GameObject* list = engine.FindByPath("List");
  // The copies go under List with the names given here, so each has its own path although both
  // come from the one template.
  GameObject* one = screen->BuildTemplate("Row", list, "Row1", hooks, error);
  GameObject* two = screen->BuildTemplate("Row", list, "Row2", hooks, error);
  ASSERT_TRUE(one && two) << error;
  EXPECT_EQ(two, engine.FindByPath("List/Row2"));
  auto* counter = two->GetComponent<Counter>();
  EXPECT_EQ(counter->button.get(), two->GetComponent<Button>());
  EXPECT_EQ(counter->panel.get(), engine.FindByPath("List/Row2/Mark"));
  // Only the second row is tapped. Its own counter goes to 1 and the first row's stays at 0, which
  // shows that the click was not joined to whichever Counter was made first.
  two->GetComponent<Button>()->Tap();
  EXPECT_EQ(counter->clicks, 1);
  EXPECT_EQ(one->GetComponent<Counter>()->clicks, 0);
  EXPECT_EQ(screen->BuildTemplate("Column", list, "", hooks, error), nullptr);
  // The message names the file but no node, since the fault lies in the name asked for and not in
  // a place in the file.
  EXPECT_EQ(error, R"(rows.json: no template is named "Column")");
  // A template below the top is refused by Parse already, before anything is built.
  EXPECT_FALSE(ScreenFile::Parse(R"({"nodes": [{"name": "A", "children": [{"name": "B", "template": true}]}]})", "t.json", error));
  EXPECT_EQ(error, R"(t.json: A/B: "template": true marks a node at the top)");
}

// One file for several screens: a node marked "only" is made in its
// variants alone, with all below it; a spread rect follows its parent's width.
TEST_F(ScreenFileTest, AVariantMakesItsOwnNodesAndASpreadRectFollowsItsParent) {
  // The two Title nodes may share a name because their variants do not overlap, so "Card/Title"
  // means one object in whichever variant is built.
  constexpr const char* kVariants = R"({"nodes": [
    {"name": "Card", "rect": {"anchor": [0, 0], "position": [0, 0], "size": [400, 300], "pivot": [0, 0]}, "children": [
      {"name": "Title", "only": ["shop"], "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "position": [0, 34], "size": [-24, 40]}},
      {"name": "Title", "only": ["two", "three"], "rect": {"anchor": [0.5, 0], "position": [0, 34], "size": [100, 40]},
       "children": [{"name": "Mark"}]}]},
    {"name": "Spare", "only": ["three"]}]})";
  std::string error;
  const auto screen = ScreenFile::Parse(kVariants, "v.json", error);
  ASSERT_TRUE(screen) << error;
  // Variants are gathered from the "only" lists in the order they first appear, each one once:
  // "three" is on both a Title and Spare but is listed a single time.
  EXPECT_EQ(screen->variants(), (std::vector<std::string>{"shop", "two", "three"}));
  ASSERT_TRUE(screen->Build(nullptr, hooks, error, "shop")) << error;
  const Rect title = engine.FindByPath("Card/Title")->GetComponent<RectTransform>()->LayoutRect();
  // The anchors span the card's 400 and the size adds -24, giving 400 - 24 = 376. With position 0
  // and the rect centred on its pivot, the left edge is 200 - 376 / 2 = 12.
  EXPECT_EQ(title.x, 12.0f);
  EXPECT_EQ(title.w, 376.0f) << "the card's width less 24";
  // Mark hangs under the other Title, so its absence shows that a node left out takes its children
  // with it.
  EXPECT_EQ(engine.FindByPath("Card/Title/Mark"), nullptr);
  EXPECT_EQ(engine.FindByPath("Spare"), nullptr);
  // The first variant's Card has to go before the next build, or the paths below could find it in
  // place of the new one.
  engine.DestroyAll();
  ASSERT_TRUE(screen->Build(nullptr, hooks, error, "three")) << error;
  EXPECT_NE(engine.FindByPath("Card/Title/Mark"), nullptr);
  EXPECT_NE(engine.FindByPath("Spare"), nullptr);
  EXPECT_EQ(engine.FindByPath("Card")->children().size(), 1u) << "one title in each variant";
}

// A wide and deep tree: every node is made under its parent, and a fault in
// the last one names its whole path.
TEST_F(ScreenFileTest, AWideDeepTreeIsMadeWholeAndItsLastFaultNamesItsPath) {
  // "big" is no number, but Parse lets it through; the fault comes up only when Build sets the
  // field.
  std::string leaf = R"({"name": "Leaf", "components": [{"type": "Text", "fields": {"fontSize": "big"}}]})";
  // Each pass wraps what is there in one more parent, so the leaf ends up at Deep/Deep/Deep/Leaf.
  for (int depth = 0; depth < 3; ++depth) leaf = R"({"name": "Deep", "children": [)" + leaf + "]}";
  std::string children;
  // C0 to C18 each hold one plain Leaf and C19 holds the deep branch. With N0 that is 1 + 19 * 2 +
  // 5 = 44 nodes, the faulty one last.
  for (int i = 0; i < 20; ++i) {
    children += std::string(i ? ", " : "") + R"({"name": "C)" + std::to_string(i) + R"(", "children": [)" +
                (i == 19 ? leaf : R"({"name": "Leaf"})") + "]}";
  }
  std::string error;
  const auto screen = ScreenFile::Parse(R"({"nodes": [{"name": "N0", "children": [)" + children + "]}]}", "deep.json", error);
  ASSERT_TRUE(screen) << error;
  EXPECT_FALSE(screen->Build(nullptr, hooks, error));
  const std::string path = "N0/C19/Deep/Deep/Deep/Leaf";
  EXPECT_EQ(error.rfind("deep.json: " + path + ": Text: fontSize: ", 0), 0u) << error;
  // The faulty leaf itself exists, so nodes are made before their fields are set, and a Build that
  // fails does not take them down again.
  EXPECT_NE(engine.FindByPath(path), nullptr);
  EXPECT_NE(engine.FindByPath("N0/C7/Leaf"), nullptr);
}

}  // namespace
}  // namespace gb::testing
