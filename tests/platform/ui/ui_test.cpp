// The user-interface toolkit: layout, taps, the slider's event, scroll lists.

#include "platform/ui/animator.h"
#include "platform/ui/builders.h"
#include "tests/support/headless.h"

namespace gb::testing {
namespace {

const ui::ButtonLook kButton{"ui/button"};

class UiTest : public HeadlessTest {
 public:
  GameObject* canvas = nullptr;
  void SetUp() override { canvas = ui::MakeCanvas("Canvas"); }
};

TEST_F(UiTest, AnchoredRectsKeepTheirPlaceOnEveryScreenShape) {
  GameObject* corner = ui::MakePinned(canvas, "Corner", {1, 1}, {-20, -20}, {200, 100}, {1, 1});
  GameObject* bar = ui::MakeRect(canvas, "Bar");
  bar->GetComponent<RectTransform>()->Stretch(10, 0, 10, 0);
  bar->GetComponent<RectTransform>()->anchorMax.y = 0;
  bar->GetComponent<RectTransform>()->sizeDelta.y = 60;
  EXPECT_EQ(corner->GetComponent<RectTransform>()->ScreenRect(), (Rect{1060, 600, 200, 100}));
  EXPECT_EQ(bar->GetComponent<RectTransform>()->ScreenRect(), (Rect{10, -30, 1260, 60}));

  struct Case {
    int width, height;
    Rect expectedCornerPixels;
  };
  const std::vector<Case> cases = {
      {1280, 720, {1060, 600, 200, 100}},
      {1920, 1080, {1590, 900, 300, 150}},
      {1440, 1080, {1193, 945, 225, 113}},  // 4:3: the screen grows taller, the corner stays in its corner
      {1280, 1024, {1060, 872, 200, 100}},  // squarer than 4:3: 1280 x 960 with bars above and below
      {2400, 1080, {2070, 900, 300, 150}},  // a 20:9 phone held sideways: 1600 x 720, no bars
      {3000, 1080, {2430, 900, 300, 150}},  // wider than 21:9: 1680 x 720 with bars left and right
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::to_string(test.width) + "x" + std::to_string(test.height));
    renderer.Resize(test.width, test.height);
    EXPECT_EQ(renderer.viewport().ToPixels(corner->GetComponent<RectTransform>()->ScreenRect()), test.expectedCornerPixels);
    const Vector2 tap = renderer.viewport().ToLogical({test.expectedCornerPixels.x + 1, test.expectedCornerPixels.y + 1});
    EXPECT_TRUE(corner->GetComponent<RectTransform>()->ScreenRect().Contains(tap));
  }
}

TEST_F(UiTest, ATapReachesOnlyTheTopMostButtonUnderIt) {
  int below = 0, above = 0, greyed = 0;
  Button* under = ui::MakeButton(ui::MakePinned(canvas, "Under", {0.5f, 0.5f}, {0, 0}, {300, 100}), "UNDER", kButton);
  Button* over = ui::MakeButton(ui::MakePinned(canvas, "Over", {0.5f, 0.5f}, {100, 0}, {300, 100}), "OVER", kButton);
  Button* disabled = ui::MakeButton(ui::MakePinned(canvas, "Greyed", {0, 0}, {100, 100}, {100, 100}), "NO", kButton);
  under->AddListener([&] { ++below; });
  over->AddListener([&] { ++above; });
  disabled->AddListener([&] { ++greyed; });
  disabled->SetInteractable(false);
  Frames(1);

  auto tap = [&](Vector2 at) {
    input.QueuePointer(kMousePointer, Input::kDown, at);
    input.QueuePointer(kMousePointer, Input::kUp, at);
    Frames(1);
  };
  tap({700, 360});  // both buttons are there; Over was made last and is on top
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 0);
  tap({520, 360});  // only Under
  EXPECT_EQ(below, 1);
  tap({100, 100});  // greyed: it takes the tap and does nothing
  EXPECT_EQ(greyed, 0);
  disabled->Tap();
  EXPECT_EQ(greyed, 0) << "a script's tap on a greyed button is ignored too";

  // Pressing, sliding off and lifting elsewhere is no click.
  input.QueuePointer(3, Input::kDown, {700, 360});
  input.QueuePointer(3, Input::kMove, {1200, 700});
  input.QueuePointer(3, Input::kUp, {1200, 700});
  Frames(1);
  EXPECT_EQ(above, 1);

  // A panel over the buttons catches taps.
  ui::MakeImage(ui::MakePinned(canvas, "Panel", {0.5f, 0.5f}, {0, 0}, {800, 400}), "ui/panel", Color::white(), true);
  tap({700, 360});
  EXPECT_EQ(above, 1);
}

// A control drawn smaller than a fingertip takes presses a little around it:
// the nearest one wins there, a press on another control stays that one's,
// and nothing drawn over a control is pressed through.
TEST_F(UiTest, ASmallControlTakesAFingertipAroundIt) {
  int left = 0, right = 0;
  ui::MakeImage(ui::MakePinned(canvas, "Card", {0.5f, 0.5f}, {0, 0}, {600, 300}), "ui/panel", Color::white(), true);
  Button* a = ui::MakeButton(ui::MakePinned(canvas, "A", {0.5f, 0.5f}, {-40, 0}, {40, 40}), "A", kButton);
  Button* b = ui::MakeButton(ui::MakePinned(canvas, "B", {0.5f, 0.5f}, {50, 0}, {40, 40}), "B", kButton);
  a->AddListener([&] { ++left; });
  b->AddListener([&] { ++right; });
  Frames(1);
  auto tap = [&](Vector2 at) {
    input.QueuePointer(kMousePointer, Input::kDown, at);
    input.QueuePointer(kMousePointer, Input::kUp, at);
    Frames(1);
  };
  // A spans x 580..620 and B 670..710; each takes 88 px about its centre.
  tap({600, 320});  // 20 px above A, on the card
  EXPECT_EQ(left, 1);
  tap({650, 360});  // between them, nearer B
  EXPECT_EQ(right, 1);
  tap({672, 360});  // on B, inside A's reach too
  EXPECT_EQ(right, 2);
  EXPECT_EQ(left, 1);
  tap({600, 410});  // past A's reach
  EXPECT_EQ(left, 1);
  // A modal over them takes the press.
  GameObject* modal = ui::MakeRect(canvas, "Modal");
  modal->GetComponent<RectTransform>()->Stretch();
  ui::MakeImage(modal, "", {0, 0, 0, 0.5f});
  Frames(1);
  tap({600, 320});
  EXPECT_EQ(left, 1);
}

TEST_F(UiTest, TheSliderTellsOnlyRealChanges) {
  Slider* slider = ui::MakeSlider(ui::MakePinned(canvas, "Slider", {0, 0}, {200, 100}, {400, 20}, {0, 0.5f}),
                                  {"ui/slider_track", "ui/slider_fill", "ui/slider_handle"});
  std::vector<float> heard;
  slider->AddListener([&](float v) { heard.push_back(v); });
  slider->SetValue(0.25f);
  slider->SetValue(0.25f);
  slider->SetValue(7.0f);  // clamped to the range
  slider->SetValue(1.0f);  // already there
  slider->SetValueWithoutNotify(0.5f);
  EXPECT_EQ(heard, (std::vector<float>{0.25f, 1.0f}));

  Frames(1);
  input.QueuePointer(kMousePointer, Input::kDown, {300, 100});  // a quarter along
  input.QueuePointer(kMousePointer, Input::kMove, {300, 100});
  input.QueuePointer(kMousePointer, Input::kMove, {400, 100});  // half
  input.QueuePointer(kMousePointer, Input::kUp, {400, 100});
  Frames(1);
  EXPECT_EQ(heard, (std::vector<float>{0.25f, 1.0f, 0.25f, 0.5f})) << "the same value twice is told once";
}

TEST_F(UiTest, AScrollListLaysOutItsItemsInOrderAndScrolls) {
  GameObject* view = ui::MakePinned(canvas, "List", {0, 0}, {100, 100}, {400, 300}, {0, 0});
  GameObject* content = ui::MakeScrollList(view, LayoutGroup::Kind::kGrid, {80, 80}, 4);
  content->GetComponent<LayoutGroup>()->spacing = {10, 10};
  content->GetComponent<LayoutGroup>()->padding = 5;
  Prefab row("Row", [] {
    GameObject* r = Engine::Current().CreateObject("Row");
    r->AddComponent<RectTransform>();
    return r;
  });
  for (int i = 0; i < 10; ++i) engine.Instantiate(row, {}, content)->SetName("Row" + std::to_string(i));
  Frames(1);
  ASSERT_EQ(content->children().size(), 10u);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    const Rect r = content->children()[static_cast<size_t>(i)]->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_EQ(content->children()[static_cast<size_t>(i)]->name(), "Row" + std::to_string(i));
    EXPECT_EQ(r, (Rect{100.0f + 5 + (i % 4) * 90, 100.0f + 5 + (i / 4) * 90, 80, 80}));
  }
  // Three rows of 90 and the padding make 275 of content in 300 of view: nothing to scroll.
  ScrollRect* scroll = view->GetComponent<ScrollRect>();
  ui.Wheel({200, 200}, -3);
  EXPECT_EQ(scroll->scrollOffset().y, 0.0f);
  for (int i = 10; i < 20; ++i) engine.Instantiate(row, {}, content);
  Frames(1);
  ui.Wheel({200, 200}, -1);
  EXPECT_EQ(scroll->scrollOffset().y, 60.0f);
  // A drag that starts on an item scrolls the list too.
  input.QueuePointer(5, Input::kDown, {150, 200});
  input.QueuePointer(5, Input::kMove, {150, 160});
  input.QueuePointer(5, Input::kUp, {150, 160});
  Frames(1);
  EXPECT_EQ(scroll->scrollOffset().y, 100.0f);
}

// A grid that fits its columns to its list's width, the spare width shared
// to both sides, and fits them again when the list grows.
TEST_F(UiTest, AFittedGridTakesAsManyColumnsAsItsListHolds) {
  GameObject* view = ui::MakePinned(canvas, "List", {0, 0}, {0, 0}, {400, 300}, {0, 0});
  GameObject* content = ui::MakeScrollList(view, LayoutGroup::Kind::kGrid, {100, 100});
  auto* grid = content->GetComponent<LayoutGroup>();
  grid->fitColumns = true;
  Prefab cell("Cell", [] {
    GameObject* c = Engine::Current().CreateObject("Cell");
    c->AddComponent<RectTransform>();
    return c;
  });
  for (int i = 0; i < 7; ++i) engine.Instantiate(cell, {}, content);
  Frames(1);
  EXPECT_EQ(grid->columns, 3) << "(400 - 12) / 112";
  EXPECT_EQ(grid->padding, 38.0f) << "400 less three cells and two gaps, halved";
  EXPECT_EQ(content->children()[3]->GetComponent<RectTransform>()->LayoutRect().x, 38.0f) << "the second row starts again";
  view->GetComponent<RectTransform>()->sizeDelta = {600, 300};
  Frames(1);
  EXPECT_EQ(grid->columns, 5);
  EXPECT_EQ(grid->padding, 26.0f);
  view->GetComponent<RectTransform>()->sizeDelta = {80, 300};
  Frames(1);
  EXPECT_EQ(grid->columns, 1) << "one column however narrow";
  EXPECT_EQ(grid->padding, 6.0f) << "at least half a gap";
}

TEST_F(UiTest, TriggersPlayTheirClipAndShowInTheDump) {
  GameObject* panel = ui::MakePinned(canvas, "Win", {0.5f, 0.5f}, {0, 0}, {400, 300});
  Animator* animator = panel->AddComponent<Animator>();
  animator->AddClip("KonecMis", {AnimationClip::Kind::kPopIn, 0.4f});
  animator->AddClip("Slide", {AnimationClip::Kind::kSlide, 0.5f, 0, 0, {0, -200}});
  animator->SetTrigger("KonecMis");
  RectTransform* rt = panel->GetComponent<RectTransform>();
  EXPECT_EQ(rt->scale.x, 0.0f) << "the first frame shows the start of the clip";
  RunSeconds(0.2);
  EXPECT_GT(rt->scale.x, 0.5f);
  RunSeconds(0.3);
  EXPECT_EQ(rt->scale.x, 1.0f);
  EXPECT_FALSE(animator->playing());
  animator->SetTrigger("Slide");
  animator->SetTrigger("Unknown");
  EXPECT_EQ(animator->triggersSet(), (std::vector<std::string>{"KonecMis", "Slide", "Unknown"}));
  Time::SetTimeScale(0.0f);
  RunSeconds(1.0);
  EXPECT_TRUE(animator->playing()) << "clips stand still while the game is paused";
  Time::SetTimeScale(1.0f);
  RunSeconds(0.6);
  EXPECT_EQ(rt->anchoredPosition, (Vector2{0, 0}));
}

}  // namespace
}  // namespace gb::testing
