#include "game/foundation/language.h"

#include "platform/core/singleton.h"
#include "platform/input/input.h"
#include "platform/locale/locale.h"
#include "platform/ui/graphic.h"

namespace gb {

std::string Pick(const std::string& code, const Captions& captions) {
  if (code == "en") return captions.en;
  if (code == "ru") return captions.ru;
  if (code == "tr") return captions.tr;
  return captions.ru;
}

const Captions& ByDevice(const Captions& touch, const Captions& keys, const Captions& pad) {
  switch (Input::device()) {
    case Input::Device::kTouch: return touch;
    case Input::Device::kPad: return pad;
    default: return keys;
  }
}

std::string Pick(const Captions& captions) {
  const Language* language = Language::Instance.get();
  return Pick(language ? language->CurrentLanguage : std::string(), captions);
}

std::string LanguageCodeOf(const std::string& deviceLanguage) {
  if (deviceLanguage == "en" || deviceLanguage == "tr") return deviceLanguage;
  return "ru";
}

void Language::Awake() {
  // The language of the run does not change: a later one leaves at once.
  if (!RegisterFirstLive(Instance, this)) return;
  DontDestroyOnLoad(gameObject());
  CurrentLanguage = LanguageCodeOf(Locale::SystemLanguage());
}

void InternationalText::Start() {
  if (Text* label = GetComponent<Text>()) label->SetText(Pick({_en.c_str(), _ru.c_str(), _tr.c_str()}));
}

void AddLanguage() { Engine::Current().CreateObject("Language")->AddComponent<Language>(); }

}  // namespace gb
