// A typed reader for content files that keeps the file and field path of the first fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace bulwark {

// Why a content file was refused: the file, the JSON pointer of the offending value ("" for the
// whole document) and what was expected there.
struct ContentError {
  std::string File;
  std::string Path;
  std::string Expected;

  // "content/resources.json: /3/InitialValue: expected an integer"
  std::string Message() const;
};

class ContentReader;
class ContentObject;

// One value of a content document, or a field that is absent. Every read records the first
// fault in the reader; once a fault is recorded all further reads do nothing and return false,
// so a loader can read straight through and look at the reader once at the end.
class ContentValue {
 public:
  const std::string& Path() const { return _path; }
  bool IsPresent() const { return _json != nullptr; }

  bool Read(std::string& out) const;
  bool Read(int32_t& out) const;
  bool Read(int64_t& out) const;
  bool Read(float& out) const;
  bool Read(bool& out) const;
  // An array whose items are all of one of the kinds above; `out` is replaced only when every
  // item could be read.
  template <class T>
  bool Read(std::vector<T>& out) const;

  // Hands the object to `body`; afterwards refuses any field `body` did not look at, so a
  // mistyped field name is an error instead of a silently used default.
  bool ReadObject(const std::function<void(ContentObject&)>& body) const;
  // Hands each item (path ".../i") to `body`, stopping at the first fault.
  bool ReadArray(const std::function<void(const ContentValue&)>& body) const;

  // Records a fault at this value, for checks the kinds cannot express.
  void Fail(std::string expected) const;

 private:
  friend class ContentReader;
  friend class ContentObject;
  ContentValue(ContentReader* reader, const nlohmann::json* json, std::string path)
      : _reader(reader), _json(json), _path(std::move(path)) {}

  // False (with the fault recorded) when the value is absent or not of the kind.
  bool Expect(bool isKind, std::string_view kind) const;
  bool Ok() const;

  ContentReader* _reader;
  const nlohmann::json* _json;
  std::string _path;
};

// The fields of one object being read, remembering which of them were asked for.
class ContentObject {
 public:
  const std::string& Path() const { return _path; }
  bool Has(std::string_view key) const;

  // The field, present or not; asking for it makes it a known field.
  ContentValue Field(std::string_view key);

  template <class T>
  bool Required(std::string_view key, T& out) {
    return Field(key).Read(out);
  }
  // A missing field keeps what `out` holds (its default).
  template <class T>
  bool Optional(std::string_view key, T& out) {
    ContentValue value = Field(key);
    return !value.IsPresent() || value.Read(out);
  }
  bool RequiredObject(std::string_view key, const std::function<void(ContentObject&)>& body) {
    return Field(key).ReadObject(body);
  }
  bool RequiredArray(std::string_view key, const std::function<void(const ContentValue&)>& body) {
    return Field(key).ReadArray(body);
  }

  // Every field in key order, for objects used as dictionaries; all of them become known.
  bool ForEachField(const std::function<void(const std::string&, const ContentValue&)>& body);

  // Records a fault at this object.
  void Fail(std::string expected) const;

 private:
  friend class ContentValue;
  ContentObject(ContentReader* reader, const nlohmann::json* json, std::string path)
      : _reader(reader), _json(json), _path(std::move(path)) {}

  // Refuses the first field that was never asked for.
  void RefuseUnknownFields();

  ContentReader* _reader;
  const nlohmann::json* _json;
  std::string _path;
  std::vector<std::string> _known;
  bool _allKnown = false;
};

// Reads one content file. Never throws: every fault, from a missing file to a number out of
// range, becomes the reader's ContentError.
class ContentReader {
 public:
  // Deeper than any content file goes; a file nested further is refused at that level, before
  // anything deeper is read (a few bytes a level would otherwise cost without bound).
  static constexpr std::size_t MaxDepth = 64;

  // `file` is the name errors carry, normally the path the file was read from.
  explicit ContentReader(std::string file) : _file(std::move(file)) {}

  // Reads the file's bytes; false with the fault recorded when it is missing or unreadable.
  static std::optional<std::string> ReadFile(const std::filesystem::path& path,
                                             std::optional<ContentError>& error);

  // Parses the document. Besides malformed text this refuses an object that names a field twice,
  // which JSON readers otherwise resolve silently by keeping one of the values, and nesting
  // deeper than MaxDepth.
  bool Parse(std::string_view text);

  // The whole document; only meaningful after a successful Parse.
  ContentValue Root();

  bool Ok() const { return !_error.has_value(); }
  const std::optional<ContentError>& Error() const { return _error; }
  const std::string& File() const { return _file; }

  // Keeps the first fault only: later ones are usually consequences of it.
  void Fail(std::string path, std::string expected);

 private:
  std::string _file;
  nlohmann::json _document;
  std::optional<ContentError> _error;
};

// Appends one JSON pointer segment, escaped ("~" and "/" are special in pointers).
std::string AppendPath(const std::string& path, std::string_view segment);
std::string AppendPath(const std::string& path, std::size_t index);

template <class T>
bool ContentValue::Read(std::vector<T>& out) const {
  std::vector<T> items;
  bool read = ReadArray([&](const ContentValue& item) {
    T value{};
    if (item.Read(value)) items.push_back(std::move(value));
  });
  if (!read) return false;
  out = std::move(items);
  return true;
}

}  // namespace bulwark
