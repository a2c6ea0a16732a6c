#pragma once
// The device's preferred language, as a lower-case code ("en", "ru", "tr",
// "de", ...), or "" when the device reports none. --lang stands in for it.

#include <string>

namespace gb {

class Locale {
 public:
  static std::string SystemLanguage();
  // Stands in for the device language from now on ("" ends the override).
  static void SetOverride(std::string code);
};

}  // namespace gb
