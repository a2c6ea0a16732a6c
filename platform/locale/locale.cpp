/*
 * Reports the override when one is set, otherwise the first language SDL lists, lower-cased either
 * way.
 */
#include "platform/locale/locale.h"

#include <cctype>
#include <optional>

#include <SDL_locale.h>
#include <SDL_stdinc.h>

namespace gb {
namespace {

std::optional<std::string>& Override() {
  static std::optional<std::string> code;
  return code;
}

std::string Lower(std::string s) {
  // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

void Locale::SetOverride(std::string code) {
  if (code.empty()) {
    Override().reset();
  } else {
    Override() = Lower(std::move(code));
  }
}

std::string Locale::SystemLanguage() {
  if (Override()) return *Override();
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (!locales) return {};
  // The text must be copied before SDL_free releases the list that holds it.
  std::string code = locales[0].language ? Lower(locales[0].language) : std::string();
  SDL_free(locales);
  return code;
}

}  // namespace gb
