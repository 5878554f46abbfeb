// Choosing the game's language.
#include "ui/languages.h"

#include <cstdlib>
#include <string>

#include "platform/storage/preferences.h"

namespace bulwark {

// A language missing from the table gets the first entry, so the reference is valid for any value
// as long as the table is not empty.
const LanguageInfo& InfoOf(Language language) {
  for (const LanguageInfo& info : Languages) {
    if (info.Id == language) return info;
  }
  return Languages[0];
}

// The first value that is set and not empty decides alone. If it names a language the table lacks,
// the result is English, even when a later value would have matched.
Language LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  const char* chosen = nullptr;
  for (const char* value : {lcAll, lcMessages, lang}) {
    if (value != nullptr && *value != '\0') {
      chosen = value;
      break;
    }
  }
  if (chosen == nullptr) return Language::English;
  // "ru_RU.UTF-8", "ru_UA", "ru@latin", "ru": the language is what comes before '_', '.', '@'.
  std::string code(chosen);
  // Without a separator the position is npos, and substr keeps the whole text.
  code = code.substr(0, code.find_first_of("_.@"));
  for (char& c : code) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const LanguageInfo& info : Languages) {
    if (code == info.Code) return info.Id;
  }
  return Language::English;
}

Language SystemLanguage() {
  return LanguageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                            std::getenv("LANG"));
}

Language PreferredLanguage(const Preferences& prefs) {
  const std::string key(LanguagePref);
  if (prefs.HasKey(key)) {
    const int value = prefs.GetInt(key, 0);
    // The stored number is matched against the table before use, so one that fits no language
    // falls through to the system's choice.
    for (const LanguageInfo& info : Languages) {
      if (static_cast<int>(info.Id) == value) return info.Id;
    }
  }
  return SystemLanguage();
}

Language NextLanguage(Language language) {
  for (size_t i = 0; i < Languages.size(); ++i) {
    // The remainder wraps the last entry round to the first: with three languages, index 2 gives 3
    // % 3 = 0.
    if (Languages[i].Id == language) return Languages[(i + 1) % Languages.size()].Id;
  }
  return Languages[0].Id;
}

}  // namespace bulwark
