// Every screen of the game, at every shape of phone and in every language:
// nothing lies off the screen or out of its card, no text runs out of its
// box or shrinks below a readable size, no two things to tap overlap.

#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "app/session.h"
#include "platform/log/log.h"
#include "platform/ui/widgets.h"
#include "scenes/build_order.h"
#include "scenes/layout_check.h"
#include "scenes/ui_kit.h"
#include "tests/support/headless.h"
#include "tests/support/temp_dir.h"

namespace gb::testing {
namespace {

// The check itself, on small screens made to break one rule each.
class LayoutCheckTest : public HeadlessTest {};

TEST_F(LayoutCheckTest, EachRuleFindsItsFaultAndAGoodScreenPasses) {
  struct Case {
    const char* what;
    std::function<void(GameObject* canvas)> build;
    std::string problem;  // empty: none
  };
  auto card = [](GameObject* canvas) {
    GameObject* c = ui::MakePinned(canvas, "Card", {0.5f, 0.5f}, {0, 0}, {400, 300});
    ui::MakePanel(c);
    return c;
  };
  const std::vector<Case> cases = {
      {"a good screen",
       [&](GameObject* canvas) {
         ui::MakeButton(ui::MakePinned(card(canvas), "Ok", {0.5f, 1}, {0, -50}, {200, 60}), "OK");
         // Two pages in one place: only one shows at a time.
         for (const char* name : {"Page1", "Page2"}) {
           GameObject* page = ui::MakeRect(canvas, name);
           page->GetComponent<RectTransform>()->Stretch(0, 0, 0, 600);
           ui::MakeButton(ui::MakePinned(page, "Go", {0.5f, 0.5f}, {0, 0}, {100, 50}), "GO");
           page->SetActive(std::string(name) == "Page1");
         }
       },
       ""},
      {"off the screen", [](GameObject* canvas) { ui::MakeButton(ui::MakePinned(canvas, "Far", {1, 0}, {40, 40}, {100, 50}), "X"); },
       "Canvas/Far: lies outside the screen"},
      {"out of its card",
       [&](GameObject* canvas) { ui::MakeImage(ui::MakePinned(card(canvas), "Icon", {1, 0}, {0, 20}, {40, 40}), "ui/coin/0"); },
       "Canvas/Card/Icon: sticks out of its card Canvas/Card"},
      {"text against the card's edge",
       [&](GameObject* canvas) {
         ui::MakeLabel(ui::MakePinned(card(canvas), "Text", {0, 0.5f}, {2, 0}, {300, 40}, {0, 0.5f}), "Edge", 24)->horizontal =
             Text::Align::kStart;
       },
       "Canvas/Card/Text: \"Edge\" runs out of its card Canvas/Card"},
      {"text shrunk out of reading",
       [](GameObject* canvas) {
         ui::MakeButton(ui::MakePinned(canvas, "Small", {0.5f, 0.5f}, {0, 0}, {90, 40}), "A CAPTION FAR TOO LONG", "ui/button", 20);
       },
       "Canvas/Small/Label: \"A CAPTION FAR TOO LONG\" is drawn at"},
      {"two buttons on one spot",
       [](GameObject* canvas) {
         ui::MakeButton(ui::MakePinned(canvas, "A", {0.5f, 0.5f}, {0, 0}, {200, 60}), "A");
         ui::MakeButton(ui::MakePinned(canvas, "B", {0.5f, 0.5f}, {150, 0}, {200, 60}), "B");
       },
       "Canvas/A: overlaps Canvas/B"},
      {"two small buttons within a fingertip",
       [](GameObject* canvas) {
         ui::MakeButton(ui::MakePinned(canvas, "A", {0.5f, 0.5f}, {0, 0}, {200, 50}), "A");
         ui::MakeButton(ui::MakePinned(canvas, "B", {0.5f, 0.5f}, {0, 60}, {200, 50}), "B");
       },
       "Canvas/A: is within a fingertip of Canvas/B"},
      {"a caption too small for a finger's control",
       [](GameObject* canvas) { ui::MakeButton(ui::MakePinned(canvas, "Tiny", {0.5f, 0.5f}, {0, 0}, {200, 60}), "TINY", "ui/button", 16); },
       "Canvas/Tiny/Label: \"TINY\" is drawn at 16 px, below 20 for a control's caption"},
      {"a letter the font lacks",
       [](GameObject* canvas) { ui::MakeLabel(ui::MakePinned(canvas, "Snow", {0.5f, 0.5f}, {0, 0}, {300, 60}), "SNOW \xe2\x98\x83", 28); },
       "Canvas/Snow: \"SNOW \xe2\x98\x83\" has a letter the game's font lacks: U+2603"},
      {"a button under a phone's notch",
       [](GameObject* canvas) {
         Screen::SetSafeInsets({60, 0, 0, 0});
         GameObject* full = ui::MakeRect(canvas, "Backdrop");
         full->GetComponent<RectTransform>()->Stretch();
         ui::MakeImage(full, "", {0, 0, 0, 1})->raycastTarget = false;
         // Pinned straight to the canvas it keeps clear; inside a full-screen layer it does not.
         ui::MakeButton(ui::MakePinned(canvas, "Clear", {0, 1}, {10, -10}, {100, 60}, {0, 1}), "C");
         ui::MakeButton(ui::MakePinned(full, "Corner", {0, 0}, {10, 10}, {100, 60}, {0, 0}), "C");
       },
       "Canvas/Backdrop/Corner: lies in a cut-out of the screen"},
      {"a button over a modal",
       [](GameObject* canvas) {
         ui::MakeModal(canvas, "Panel", {300, 200});
         ui::MakeButton(ui::MakePinned(canvas, "Late", {0, 0}, {80, 80}, {100, 60}), "L");
       },
       "Canvas/Late: comes after the full-screen Canvas/Panel and shows over it"},
  };
  int scene = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadScene("Layout" + std::to_string(scene++), [&] { c.build(ui::MakeCanvas("Canvas")); });
    Frames(1);
    const std::vector<std::string> problems = CheckLayout(engine);
    Screen::SetSafeInsets({});
    if (c.problem.empty()) {
      EXPECT_TRUE(problems.empty()) << problems.front();
      continue;
    }
    bool found = false;
    for (const std::string& p : problems) found = found || p.find(c.problem) != std::string::npos;
    EXPECT_TRUE(found) << "looked for: " << c.problem << "\nfound " << problems.size() << ": "
                       << (problems.empty() ? "" : problems.front());
  }
}

struct Shape {
  const char* name;
  int width, height;
  Insets cutouts;  // output pixels
};
// The last: a 20:9 phone with its notch at either side (as it is turned)
// and the bar of its home gesture at the bottom.
constexpr Shape kShapes[] = {{"16:9", 1280, 720, {}}, {"20:9", 1600, 720, {}}, {"21:9", 1680, 720, {}}, {"4:3", 960, 720, {}},
                             {"20:9 notched", 1600, 720, {88, 0, 88, 40}}};
void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

class EveryScreen : public ::testing::TestWithParam<std::tuple<Shape, const char*>> {};

TEST_P(EveryScreen, LaysOutWithinTheScreenAndItsCards) {
  const auto [shape, lang] = GetParam();
  Debug::SetEcho(false);
  TempDir dir;
  Options options;
  options.headless = true;
  options.prefs = dir.File("prefs.db");
  options.lang = lang;
  options.width = shape.width;
  options.height = shape.height;
  options.ads = "fill=0";  // no ad comes over a screen while it is looked at
  Session session(options);
  ASSERT_TRUE(session.Start()) << session.error();
  session.renderer().SetCutouts(shape.cutouts);
  SceneList order;
  RegisterBuildOrder(order);
  std::vector<std::string> problems;
  for (int i = 0; i < order.count(); ++i) {
    const std::string name = order.At(i)->name;
    SceneManager::LoadScene(name);
    session.RunFor(0.9);  // every panel has popped in and every title slid home
    ASSERT_EQ(SceneManager::GetActiveScene().name, name) << session.error();
    for (const std::string& problem : CheckLayout(session.engine())) problems.push_back(name + ": " + problem);
    // A person may look at what a notch leaves of each screen.
    const char* pictures = std::getenv("GRIDBLAST_TEST_PICTURES");
    if (pictures && shape.cutouts.left > 0 && std::string(lang) == "en") {
      EXPECT_TRUE(session.SaveScreenshot(std::string(pictures) + "/notched_" + name + ".png"));
    }
    // The toggles' other captions ("HIDE OBJECTIVES", "BOT") in their place too.
    bool toggled = false;
    for (const char* path : {"Canvas/Objectives", "Canvas/HelpButton2", "Canvas/HelpButton3", "Canvas/Slots/Player2/PlayedBy",
                             "Canvas/Slots/Player3/PlayedBy"}) {
      if (GameObject* toggle = session.engine().FindByPath(path)) {
        toggle->GetComponent<Button>()->Tap();
        toggled = true;
      }
    }
    if (!toggled) continue;
    session.RunFor(0.1);
    for (const std::string& problem : CheckLayout(session.engine())) problems.push_back(name + " (toggled): " + problem);
  }
  std::string all;
  for (const std::string& p : problems) all += "\n  " + p;
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems at " << shape.name << " in " << lang << ":" << all;
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Shape, const char*>>& test) {
  std::string shape = std::get<0>(test.param).name;
  shape.replace(shape.find(':'), 1, "by");
  if (const size_t space = shape.find(' '); space != std::string::npos) shape[space] = '_';
  return shape + "_" + std::get<1>(test.param);
}

INSTANTIATE_TEST_SUITE_P(Shapes, EveryScreen,
                         ::testing::Combine(::testing::ValuesIn(kShapes), ::testing::Values("en", "ru", "tr")), CaseName);

}  // namespace
}  // namespace gb::testing
