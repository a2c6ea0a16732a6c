/*
 * Opens levels and seasons by making buttons interactable, starting from the saved result of each
 * level. Entries gather their images and page buttons in Awake and use them in Start, ChangeSeason
 * then passes the unlocking on, and SeasonPages picks the page to show. Each stage reads button
 * states the one before may have changed, so their order matters.
 */
#include "game/level/level_selection.h"

#include "platform/prefs/preference_store.h"
#include "platform/ui/ui_system.h"

namespace gb {

void LevelEntry::Awake() {
  stars.clear();
  for (Image* image : gameObject().GetComponentsInChildren<Image>()) stars.emplace_back(image);
  ms = FindObjectOfType<LoadScene>();
  bttns.clear();
  if (const LoadScene* scene = ms.get()) {
    // A page hidden at this moment leaves bttns empty; its entries still colour their stars, but
    // the bounds check in Start then unlocks nothing.
    if (GameObject* page = Page(*scene); page && page->activeInHierarchy()) {
      for (Button* button : page->GetComponentsInChildren<Button>()) bttns.emplace_back(button);
    }
  }
}

void LevelEntry::Start() {
  if (PlayerPrefs::GetInt(keyName) != 3) return;
  // Each star takes the colour of the one before it, the first that of image 1.
  for (size_t i = 2; i <= 4 && i < stars.size(); ++i) {
    Image* star = stars[i].get();
    const Image* before = stars[i - 1].get();
    if (!star || !before) break;
    star->color = {before->color.r, before->color.g, before->color.b, 1.0f};
  }
  // An entry at position 4 unlocks bttns[5]. The last button's entry gets an index past the end
  // and unlocks nothing.
  unlockLevel = levelChangers + 1;
  if (stars.size() < 5) return;  // an entry short of its stars unlocks nothing
  if (unlockLevel >= 0 && unlockLevel < static_cast<int>(bttns.size())) {
    if (Button* next = bttns[static_cast<size_t>(unlockLevel)].get()) next->SetInteractable(true);
  }
}

void LevelEntry::Describe(FieldVisitor& v) {
  v.Field("stars", stars, FieldFlags::kPrivate);
  v.Field("bttns", bttns, FieldFlags::kPrivate);
  v.Field("ms", ms, FieldFlags::kPrivate);
  v.Field("levelChangers", levelChangers);
  v.Field("keyName", keyName);
  v.Field("unlockLevel", unlockLevel, FieldFlags::kPrivate);
}

void ChangeSeason::Start() {
  if (season1 && season1->interactable() && season2) season2->SetInteractable(true);
  if (season2_1 && season2_1->interactable() && season3) season3->SetInteractable(true);
}

void SeasonPages::Start() {
  int latest = 0;
  for (size_t i = 0; i < tabs.size(); ++i) {
    // The last open tab wins, even after closed ones; with none open, page 0 shows.
    if (tabs[i] && tabs[i]->interactable()) latest = static_cast<int>(i);
  }
  Show(latest);
}

void SeasonPages::Show(int page) {
  shown = page;
  for (size_t i = 0; i < pages.size(); ++i) {
    if (GameObject* p = pages[i].get()) p->SetActive(static_cast<int>(i) == page);
  }
  // Keys and pads start on the newest level open on the page.
  if (UiSystem* ui = UiSystem::Current(); ui && page >= 0 && page < static_cast<int>(pages.size())) {
    if (GameObject* p = pages[static_cast<size_t>(page)].get()) {
      GameObject* newest = nullptr;
      for (Button* b : p->GetComponentsInChildren<Button>()) {
        // The last match in child order wins. Buttons without a LevelEntry are passed over.
        if (b->interactable() && b->gameObject().GetComponent<LevelEntry>()) newest = &b->gameObject();
      }
      if (newest) ui->SetFocus(newest);
    }
  }
  // The chosen tab stands out; the others are dimmed a little.
  for (size_t i = 0; i < tabs.size(); ++i) {
    if (Button* tab = tabs[i].get()) {
      tab->normalColor = static_cast<int>(i) == page ? Color::white() : Color{0.62f, 0.66f, 0.78f, 1};
    }
  }
}

void LockMark::Update() {
  if (const Button* b = button.get()) {
    // Equal states mean the mark is wrong, so SetActive is called only when something has to
    // change.
    if (GameObject* m = mark.get(); m && m->activeSelf() == b->interactable()) m->SetActive(!b->interactable());
  }
}

}  // namespace gb
