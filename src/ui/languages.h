// The languages the game speaks: each one's locale file and plural rule, the player's choice in
// the preferences, and the system's language as the default.
#pragma once

#include <array>
#include <string_view>

#include "frame/text_format.h"

namespace bulwark {

class Preferences;

enum class Language : int { English = 0, Russian = 1 };

struct LanguageInfo {
  Language Id;
  // The ISO 639-1 code a locale name starts with ("ru" of "ru_RU.UTF-8").
  std::string_view Code;
  std::string_view LocaleFile;
  // The language's name in itself, as the settings show it.
  std::string_view Name;
  PluralRule Plural;
};

inline constexpr std::array<LanguageInfo, 2> Languages = {{
    {Language::English, "en", "locale/en.json", "English", PluralRule::English},
    {Language::Russian, "ru", "locale/ru.json", "Русский", PluralRule::Russian},
}};

const LanguageInfo& InfoOf(Language language);

// The preference that keeps the player's choice (the language's number); absent: the system's.
inline constexpr std::string_view LanguagePref = "Language";

// The language a POSIX locale setting names: LC_ALL wins, then LC_MESSAGES, then LANG, the first
// of them set and not empty deciding; "C", "POSIX" and a language the game does not speak give
// English. Null pointers stand for unset variables.
Language LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang);
// The same from this process's environment.
Language SystemLanguage();
// The player's choice when the preferences hold a known one, else the system's.
Language PreferredLanguage(const Preferences& prefs);
// The language after `language` in the settings' cycle.
Language NextLanguage(Language language);

}  // namespace bulwark
