/*
 * Settles the language code once and turns sets of three texts into the one to show.
 * Language::Awake stores the code, Pick without a code reads it through Language::Instance, and
 * InternationalText uses that same path for its label. A label is filled only in its Start, so the
 * Language has to be awake by then.
 */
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

// Returns a reference to one of its arguments; if those are temporaries, it must be used within
// the same expression.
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

namespace {

constexpr auto kCaptionFields = [](auto& texts, auto each) {
  each("en", texts.en);
  each("ru", texts.ru);
  each("tr", texts.tr);
};

}  // namespace

void FieldCodec<CaptionTexts>::ToJson(const CaptionTexts& v, Json& out) { ObjectToJson(v, out, kCaptionFields); }

std::string FieldCodec<CaptionTexts>::FromJson(const Json& j, CaptionTexts& v) {
  CaptionTexts read;
  if (std::string error = ObjectFromJson(j, read, "texts", kCaptionFields); !error.empty()) return error;
  for (const char* code : {"en", "ru", "tr"}) {
    // Insists that all three keys are present, but does not look at what the texts contain.
    if (!j.contains(code)) return std::string("the text for \"") + code + "\" is missing";
  }
  v = std::move(read);
  return {};
}

// The match is exact: "tr" stays "tr", while "de" becomes "ru".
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
  // The Captions built here only borrows the three strings' buffers, which is fine because Pick
  // returns a string of its own.
  if (Text* label = GetComponent<Text>()) label->SetText(Pick({_en.c_str(), _ru.c_str(), _tr.c_str()}));
}

void AddLanguage() { Engine::Current().CreateObject("Language")->AddComponent<Language>(); }

}  // namespace gb
