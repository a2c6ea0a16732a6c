#include "game/foundation/language.h"

#include "platform/core/field_json.h"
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

void FieldCodec<CaptionTexts>::ToJson(const CaptionTexts& v, Json& out) { out = Json{{"en", v.en}, {"ru", v.ru}, {"tr", v.tr}}; }

std::string FieldCodec<CaptionTexts>::FromJson(const Json& j, CaptionTexts& v) {
  if (!j.is_object() || j.size() != 3) return "expected texts {\"en\": ..., \"ru\": ..., \"tr\": ...}, got " + JsonKind(j);
  CaptionTexts read;
  for (const auto& [code, text] : {std::pair{"en", &read.en}, std::pair{"ru", &read.ru}, std::pair{"tr", &read.tr}}) {
    if (!j.contains(code) || !j[code].is_string()) return std::string("the text for \"") + code + "\" is missing or not a text";
    *text = j[code].get<std::string>();
  }
  v = std::move(read);
  return {};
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
