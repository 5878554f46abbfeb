// Reading the icon content file and the icon set's art.
#include "ui/icon_library.h"

#include <map>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/storage/storage.h"

namespace bulwark {

// The pointer leads into the library's own map, so it must not be kept past the library's
// destruction or an assignment over it.
const IconEntry* IconLibrary::Find(std::string_view id) const {
  auto it = _icons.find(id);
  return it == _icons.end() ? nullptr : &it->second;
}

bool IconLibrary::CanDraw(std::string_view id) const {
  const IconEntry* entry = Find(id);
  return entry != nullptr && !entry->Body.empty();
}

std::string IconLibrary::Svg(std::string_view id, int pixels) const {
  const IconEntry* entry = Find(id);
  if (entry == nullptr || entry->Body.empty() || pixels <= 0) return {};
  // Clamping keeps each channel within two hex digits, and the added half makes the cast below
  // round instead of cut: 0.5 becomes 127.5, then 128, written as 80. Alpha is not written to the
  // SVG.
  const glm::vec4 c = glm::clamp(entry->Color, 0.0f, 1.0f) * 255.0f + 0.5f;
  const std::string colour = fmt::format("#{:02X}{:02X}{:02X}", static_cast<int>(c.r),
                                         static_cast<int>(c.g), static_cast<int>(c.b));
  // The set's bodies paint with "currentColor"; the rasteriser has no CSS, so the colour is
  // written in.
  std::string body = entry->Body;
  const std::string_view current = "currentColor";
  // The search goes on after the colour just written, since the replacement is shorter than the
  // word it replaces and the rest of the text has moved.
  for (size_t at = body.find(current); at != std::string::npos;
       at = body.find(current, at + colour.size())) {
    body.replace(at, current.size(), colour);
  }
  // The output is square whatever the art's shape. A viewBox that is not square is scaled to fit
  // and centred, which is SVG's default, so the icon is not stretched.
  return fmt::format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{0}\" "
      "viewBox=\"0 0 {1} {2}\">{3}</svg>",
      pixels, entry->ViewSize.x, entry->ViewSize.y, body);
}

std::optional<glm::vec4> ParseHexColor(std::string_view text) {
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  if (text[0] != '#') return std::nullopt;
  glm::vec4 colour{1.0f};
  // Each pass reads the two digits at i + 1 and i + 2, past the '#'. Seven characters give i = 0,
  // 2, 4 and leave alpha at 1; nine add i = 6 for alpha. In "#FF8000" the pass with i = 2 reads
  // "80", which is 128, so green is about 0.502.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    int value = 0;
    for (size_t j = 1; j <= 2; ++j) {
      const char ch = text[i + j];
      int digit = -1;
      if (ch >= '0' && ch <= '9') digit = ch - '0';
      if (ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
      if (ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
      if (digit < 0) return std::nullopt;
      value = value * 16 + digit;
    }
    colour[static_cast<int>(i / 2)] = static_cast<float>(value) / 255.0f;
  }
  return colour;
}

namespace {

// The set's names are lower case words joined by hyphens.
bool IsIconName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

}  // namespace

// Entries gather in a local library that is moved to `out` only once the reader reports no error,
// so a failed parse leaves the caller's icons as they were. Bodies stay empty here; AttachIconSet
// fills them in.
std::optional<ContentError> ParseIconContent(std::string_view text, const std::string& file,
                                             IconLibrary& out) {
  ContentReader reader(file);
  if (!reader.Parse(text)) return reader.Error();
  IconLibrary library;
  reader.Root().ReadObject([&](ContentObject& root) {
    root.ForEachField([&](const std::string& id, const ContentValue& value) {
      if (id.empty()) {
        value.Fail("a non-empty icon id");
        return;
      }
      value.ReadObject([&](ContentObject& icon) {
        IconEntry entry;
        std::string colour;
        ContentValue name = icon.Field("Name");
        if (name.Read(entry.Name) && !IsIconName(entry.Name)) {
          name.Fail("an icon name of the set (lower case words joined by '-')");
        }
        ContentValue colourValue = icon.Field("Color");
        if (colourValue.Read(colour)) {
          if (auto parsed = ParseHexColor(colour)) {
            entry.Color = *parsed;
          } else {
            colourValue.Fail("a colour \"#RRGGBB\"");
          }
        }
        // The entry is stored even when a check above failed. That does no harm, because the
        // reader's state is tested before the local library is handed over.
        library.Set(id, std::move(entry));
      });
    });
  });
  if (!reader.Ok()) return reader.Error();
  out = std::move(library);
  return std::nullopt;
}

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The end (one past the closing brace) of the JSON object starting at `open`, skipping strings;
// npos when it does not close.
size_t ObjectEnd(std::string_view text, size_t open) {
  // Depth counts only braces outside strings, as a brace within an icon's text closes nothing. In
  // {"a":"}"} the brace at index 6 is skipped, the one at index 8 brings the depth to 0, and 9 is
  // returned.
  int depth = 0;
  bool inString = false;
  for (size_t i = open; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// Where each of the `wanted` keys' objects starts (`"key": {`), anywhere in the set (icons and
// aliases alike). The set holds thousands of icons and the game needs a few dozen, so one pass
// over its strings finds them instead of reading the whole document.
std::map<std::string, size_t, std::less<>> FindEntries(
    std::string_view text, const std::map<std::string, int, std::less<>>& wanted) {
  std::map<std::string, size_t, std::less<>> found;
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find('"', i);
    if (open == std::string_view::npos) break;
    // The string's end: the next quote no backslash escapes.
    size_t close = open + 1;
    for (;;) {
      // A string that never closes ends the scan with what was found so far.
      close = text.find('"', close);
      if (close == std::string_view::npos) return found;
      size_t backslashes = 0;
      // Counts the backslashes directly before the quote, going back no further than the string's
      // start. An even number escape one another, so the quote is real; an odd number leaves one
      // that escapes the quote, and the search moves on to the next.
      while (close - backslashes > open + 1 && text[close - backslashes - 1] == '\\')
        ++backslashes;
      if (backslashes % 2 == 0) break;
      ++close;
    }
    const std::string_view key = text.substr(open + 1, close - open - 1);
    i = close + 1;
    // The first object found under a name wins. The key is compared as raw text, with its escapes
    // not decoded.
    if (wanted.find(key) == wanted.end() || found.count(key) > 0) continue;
    size_t j = i;
    while (j < text.size() && IsSpace(text[j]))
      ++j;
    // A wanted word may also appear as a value, such as an alias's parent. Only a string followed
    // by a colon and an opening brace counts as an entry. The scan resumes from the string's end
    // either way, so nothing inside the object is jumped over.
    if (j >= text.size() || text[j] != ':') continue;
    ++j;
    while (j < text.size() && IsSpace(text[j]))
      ++j;
    if (j < text.size() && text[j] == '{') found.emplace(std::string(key), j);
  }
  return found;
}

std::optional<nlohmann::json> EntryAt(std::string_view text, size_t open) {
  const size_t end = ObjectEnd(text, open);
  if (end == std::string_view::npos) return std::nullopt;
  // Only the slice of this one object is parsed. With exceptions turned off, bad JSON comes back
  // as a discarded value, and the caller gets nothing instead of a throw.
  nlohmann::json entry = nlohmann::json::parse(text.substr(open, end - open), nullptr, false);
  if (entry.is_discarded() || !entry.is_object()) return std::nullopt;
  return entry;
}

// The set's default icon size: its last "width" and "height" (they follow the icons).
float SetDimension(std::string_view text, std::string_view key) {
  std::string quoted = "\"";
  quoted.append(key).append("\"");
  // Searching from the end passes over the sizes that single icons may carry earlier in the text.
  size_t at = text.rfind(quoted);
  if (at == std::string_view::npos) return 16.0f;
  size_t i = at + quoted.size();
  while (i < text.size() && (IsSpace(text[i]) || text[i] == ':'))
    ++i;
  float value = 0.0f;
  bool any = false;
  // Only leading digits are read, so 512.5 would count as 512 and a negative number as no number,
  // which gives the fallback of 16.
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10.0f + static_cast<float>(text[i] - '0');
    any = true;
    ++i;
  }
  return any && value > 0.0f && value <= 100000.0f ? value : 16.0f;
}

// An icon's own size overrides the set's. A missing, non-numeric, non-positive or too large value
// takes the fallback, so the viewBox gets a usable size.
float Dimension(const nlohmann::json& icon, const char* key, float fallback) {
  auto it = icon.find(key);
  if (it == icon.end() || !it->is_number()) return fallback;
  const float value = it->get<float>();
  return value > 0.0f && value <= 100000.0f ? value : fallback;
}

}  // namespace

// Works in two stages: first it collects the JSON entries of the wanted names and their alias
// parents, then it resolves each icon through those entries to one with a body. Icons are written
// to a copy, so an error part-way leaves `library` without half of its art.
std::optional<ContentError> AttachIconSet(std::string_view setText, const std::string& setFile,
                                          const std::string& contentFile, IconLibrary& library) {
  if (setText.find("\"icons\"") == std::string_view::npos ||
      setText.find_first_not_of(" \t\r\n") == std::string_view::npos ||
      setText[setText.find_first_not_of(" \t\r\n")] != '{') {
    return ContentError{setFile, "", "the icon set's JSON (an object with \"icons\")"};
  }
  const glm::vec2 setSize(SetDimension(setText, "width"), SetDimension(setText, "height"));
  // The named icons, then the icons their aliases stand for (a few hops at most).
  std::map<std::string, int, std::less<>> wanted;
  // Ids that share a set name collapse to one key here, so the name is looked up once.
  for (const auto& [id, entry] : library.All())
    wanted.emplace(entry.Name, 0);
  std::map<std::string, nlohmann::json, std::less<>> entries;
  // Each pass scans the text for the names the last one asked for. If a is an alias of b and b of
  // c, the passes find a, b and c in turn. Four passes allow a named entry and three parents
  // beyond it.
  for (int hop = 0; hop < 4 && !wanted.empty(); ++hop) {
    std::map<std::string, int, std::less<>> parents;
    for (const auto& [name, open] : FindEntries(setText, wanted)) {
      std::optional<nlohmann::json> entry = EntryAt(setText, open);
      // An entry that cannot be parsed is passed over here and shows up below as a name the set
      // does not have.
      if (!entry) continue;
      auto parent = entry->find("parent");
      // Only an entry without a body needs its parent. A parent already collected is not asked for
      // again, which also ends a circle of aliases.
      if (!entry->contains("body") && parent != entry->end() && parent->is_string() &&
          entries.count(parent->get<std::string>()) == 0) {
        parents.emplace(parent->get<std::string>(), 0);
      }
      // The move has to come after the parent's name is copied out, because `parent` points into
      // the entry being moved.
      entries.emplace(name, std::move(*entry));
    }
    wanted = std::move(parents);
  }
  IconLibrary filled = library;
  for (const auto& [id, entry] : library.All()) {
    std::optional<nlohmann::json> icon;
    std::string name = entry.Name;
    // The hop limit stops aliases that lead back to each other; such an icon ends the loop empty
    // and is reported as an error.
    for (int hop = 0; hop < 5; ++hop) {
      auto it = entries.find(name);
      if (it == entries.end()) break;
      auto parent = it->second.find("parent");
      // The walk stops at the first entry that has a body, even if it names a parent too, or at
      // one with no parent to follow. The check after the loop turns the latter into an error.
      if (it->second.contains("body") || parent == it->second.end() || !parent->is_string()) {
        icon = it->second;
        break;
      }
      name = parent->get<std::string>();
    }
    if (!icon || !icon->contains("body") || !(*icon)["body"].is_string() ||
        (*icon)["body"].get<std::string>().empty()) {
      return ContentError{contentFile, AppendPath(AppendPath("", id), "Name"),
                          "an icon name of the set " + std::string(IconSet::Package) + " " +
                              std::string(IconSet::Version) + " (it has no \"" + entry.Name +
                              "\")"};
    }
    IconEntry art = entry;
    art.Body = (*icon)["body"].get<std::string>();
    // The size is taken from the entry that holds the body, not from the alias that led to it, and
    // falls back to the set's own size.
    art.ViewSize = glm::vec2(Dimension(*icon, "width", setSize.x), Dimension(*icon, "height", setSize.y));
    filled.Set(id, std::move(art));
  }
  filled.MarkSetLoaded();
  library = std::move(filled);
  return std::nullopt;
}

// `out` is replaced in two cases only: with names and colours when there is no set file, and with
// the art as well when the set attaches. On an error it keeps what it held.
IconLoadResult LoadIcons(const std::filesystem::path& contentFolder,
                         const std::optional<std::filesystem::path>& setFile, IconLibrary& out) {
  IconLoadResult result;
  const std::filesystem::path contentFile = contentFolder / ContentFiles::Icons;
  std::optional<ContentError> error;
  std::optional<std::string> text = ContentReader::ReadFile(contentFile, error);
  if (!text) {
    result.Error = error;
    return result;
  }
  IconLibrary library;
  if ((result.Error = ParseIconContent(*text, contentFile.string(), library))) return result;
  std::error_code ec;
  // The error_code overload reports a file system failure as false instead of throwing. An absent
  // path, or one that is not a regular file, therefore counts as a missing set and not as an
  // error.
  if (!setFile || !std::filesystem::is_regular_file(*setFile, ec)) {
    result.SetMissing = true;
    out = std::move(library);
    return result;
  }
  // Mapped rather than read: the set is megabytes, and copying it into memory cost more than
  // finding the few dozen icons the game needs in it.
  const MappedFile set = MappedFile::Open(*setFile);
  if (!set.Ok()) {
    result.Error = ContentError{setFile->string(), "", "a readable icon set file"};
    return result;
  }
  // The text is a view into the mapping, so `set` must live through this call. The library keeps
  // its own copies of the bodies, and the mapping can go when the function returns.
  if ((result.Error = AttachIconSet(set.Text(), setFile->string(), contentFile.string(), library)))
    return result;
  out = std::move(library);
  return result;
}

}  // namespace bulwark
