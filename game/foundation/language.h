#pragma once
// The language of the run and the texts shown in it. The language follows
// the device, decided once when the first Language is created: English,
// Russian or Turkish, and Russian for any other language.
//
// Every text the game shows in three languages is chosen by Pick (or, for a
// label placed in a scene, by its InternationalText), so the rule lives here.

#include <string>

#include "platform/core/engine.h"

namespace gb {

class Text;

// A text in the game's three languages.
struct Captions {
  const char* en;
  const char* ru;
  const char* tr;
};

// A text in the three languages that a component keeps (a setting's caption
// for each of its states); in data {"en": ..., "ru": ..., "tr": ...}.
struct CaptionTexts {
  std::string en, ru, tr;
  CaptionTexts() = default;
  CaptionTexts(const Captions& c) : en(c.en), ru(c.ru), tr(c.tr) {}  // NOLINT: a caption keeps its texts
  Captions view() const { return {en.c_str(), ru.c_str(), tr.c_str()}; }
};
template <>
struct FieldCodec<CaptionTexts> {
  static void ToJson(const CaptionTexts& v, Json& out);
  static std::string FromJson(const Json& j, CaptionTexts& v);
};

// The text for a language code: "en" English, "ru" Russian, "tr" Turkish,
// any other code (or none) Russian.
std::string Pick(const std::string& code, const Captions& captions);
// The same for the language of the run (Russian when no Language exists).
std::string Pick(const Captions& captions);
// Of three texts, the one for what the player plays with now: a finger,
// keys or a gamepad (hints that name the controls).
const Captions& ByDevice(const Captions& touch, const Captions& keys, const Captions& pad);
// The language code of a device language: "ru", "en" or "tr"; "ru" for any other.
std::string LanguageCodeOf(const std::string& deviceLanguage);

class Language : public Component {
  GB_COMPONENT(Language)

  // The one Language of the run; it survives every scene change.
  static inline Ref<Language> Instance;

  std::string CurrentLanguage;
  bool isEnglish = false;  // kept as the game has always had it; nothing reads it

  void Describe(FieldVisitor& v) override {
    v.Field("CurrentLanguage", CurrentLanguage, FieldFlags::kPrivate);
    v.Field("isEnglish", isEnglish);
  }

 protected:
  void Awake() override;
};

// A label placed in a scene with its three translations: before its first
// frame it shows the one of the run's language.
class InternationalText : public Component {
  GB_COMPONENT(InternationalText)

  std::string _en;
  std::string _ru;
  std::string _tr;

  void Describe(FieldVisitor& v) override {
    v.Field("_en", _en);
    v.Field("_ru", _ru);
    v.Field("_tr", _tr);
  }

 protected:
  void Start() override;
};

// A Language for a scene's builder: the first of the run stays, later ones go.
void AddLanguage();

}  // namespace gb
