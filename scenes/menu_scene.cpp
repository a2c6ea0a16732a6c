#include "scenes/menu_scene.h"

#include <memory>

#include "game/multiplayer/online_lobby.h"
#include "platform/ui/focus.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "scenes/common.h"

namespace gb {
namespace {

// The keypad of a room's code: a key of each letter and digit, from the
// screen's template, eight a row and 88 apart (the key that erases is the
// screen's own, in the last place).
void AddKeypad(const ScreenFile& screen) {
  GameObject* keys = Engine::Current().FindByPath("Canvas/OnlineJoin/Card/Keys");
  GameObject* lobby = Engine::Current().FindByPath("Online");
  if (!keys || !lobby) return;
  const Ref<OnlineLobby> typist(lobby->GetComponent<OnlineLobby>());
  const std::string letters = OnlineLobby::kCodeLetters;
  for (size_t k = 0; k < letters.size(); ++k) {
    const std::string letter(1, letters[k]);
    GameObject* key = screens::BuildFromTemplate(screen, "Key", keys, "Key" + letter);
    if (!key) return;
    key->GetComponent<RectTransform>()->anchoredPosition = {static_cast<float>(k % 8) * 88.0f, static_cast<float>(k / 8) * 88.0f};
    key->Find("Label")->GetComponent<Text>()->SetText(letter);
    key->GetComponent<Button>()->AddListener([typist, letter] {
      if (OnlineLobby* l = typist.get()) l->Type(letter);
    });
    if (k == 0) key->AddComponent<FocusFirst>();  // keys and pads start on the first letter
  }
}

}  // namespace

std::optional<SceneBuild> PrepareMenuScene(std::string& error) {
  std::shared_ptr<const ScreenFile> file = screens::ReadScreen("menu", error);
  if (!file) return std::nullopt;
  return SceneBuild([file] {
    const ScreenFile& screen = *file;
    screens::AddMenuBasics();
    screens::BuildScreen(screen);
    AddKeypad(screen);
  });
}

}  // namespace gb
