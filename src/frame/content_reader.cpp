// A typed reader for content files that keeps the file and field path of the first fault.
#include "frame/content_reader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <system_error>

#include <fmt/format.h>

namespace bulwark {

namespace {

// Extends the expected kind, so that an absent field reads as "expected an integer, but the field
// is missing".
std::string MissingField(std::string_view kind) {
  return fmt::format("{}, but the field is missing", kind);
}

template <class T>
std::string IntegerRange() {
  return fmt::format("an integer from {} to {}", std::numeric_limits<T>::min(),
                     std::numeric_limits<T>::max());
}

// Integers outside the target type are refused rather than wrapped. Numbers too large for any
// 64-bit integer arrive as doubles, so an integral double is also judged by its range, which
// makes "99999999999999999999" a range fault and not a kind fault.
template <class T>
std::optional<std::string> ToInteger(const nlohmann::json& json, T& out) {
  constexpr T kMin = std::numeric_limits<T>::min();
  constexpr T kMax = std::numeric_limits<T>::max();
  // Tested first because is_number_integer is also true for unsigned numbers. Reading a value
  // above the int64_t maximum as signed would wrap it, and the range check would then judge the
  // wrong number.
  if (json.is_number_unsigned()) {
    uint64_t value = json.get<uint64_t>();
    if (value > static_cast<uint64_t>(kMax)) return IntegerRange<T>();
    out = static_cast<T>(value);
    return std::nullopt;
  }
  if (json.is_number_integer()) {
    int64_t value = json.get<int64_t>();
    if (value < static_cast<int64_t>(kMin) || value > static_cast<int64_t>(kMax)) {
      return IntegerRange<T>();
    }
    out = static_cast<T>(value);
    return std::nullopt;
  }
  if (json.is_number_float()) {
    double value = json.get<double>();
    bool integral = std::isfinite(value) && std::trunc(value) == value;
    // Uses -kMin as the upper limit because it is a power of two and exact as a double, while the
    // int64_t maximum is not. For int32_t, 1e10 is at or above 2147483648 and gives the range
    // message. 2.5 is not integral and 3.0 is within range, so both fall through to "an integer".
    if (integral && (value < static_cast<double>(kMin) || value >= -static_cast<double>(kMin))) {
      return IntegerRange<T>();
    }
  }
  return std::string("an integer");
}

// Thrown from the parse callback to end the parse at once: nothing deeper is read.
struct TooDeep {};

// Tracks where the value being parsed is, so that a field named twice in one object, or a value
// nested deeper than content ever is, can be reported with its path. Each open container keeps
// only its own step of the path; the whole path is put together when a fault needs it.
class DuplicateFieldFinder {
 public:
  // Receives the parser's events in document order and keeps _frames equal to the containers now
  // open. It always returns true, because false would make the parser drop the value.
  bool OnEvent(nlohmann::json::parse_event_t event, const nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    switch (event) {
      case Event::object_start:
      case Event::array_start: {
        // Taken before the new frame is pushed, because the step belongs to the parent: it uses
        // the parent's last key, or its next index and moves that on.
        std::string step = NextValueStep();
        if (_frames.size() >= ContentReader::MaxDepth) {
          Deep = PathTo(_frames.size()) + step;
          throw TooDeep{};
        }
        _frames.push_back(Frame{event == Event::array_start, 0, std::move(step), {}, {}});
        break;
      }
      case Event::object_end:
      case Event::array_end:
        if (!_frames.empty()) _frames.pop_back();
        break;
      case Event::key:
        if (!_frames.empty() && parsed.is_string()) {
          Frame& frame = _frames.back();
          frame.LastKey = parsed.get<std::string>();
          // The insert fails when this object already has the key. Only the first such path is
          // kept, and parsing goes on, so a syntax error further down is reported instead.
          if (!frame.Keys.insert(frame.LastKey).second && !Duplicate) {
            Duplicate = AppendPath(PathTo(_frames.size()), frame.LastKey);
          }
        }
        break;
      case Event::value:
        // Called for its side effect of counting array items. In [1, {}] the object is item 1;
        // without this call its path would end in /0.
        NextValueStep();
        break;
    }
    return true;
  }

  std::optional<std::string> Duplicate;
  // Set right before TooDeep is thrown, so the handler in Parse can rely on it.
  std::optional<std::string> Deep;

 private:
  struct Frame {
    bool IsArray;
    std::size_t NextIndex;
    // This container's own step of the path ("/Views", "/3"); "" for the document.
    std::string Step;
    std::set<std::string> Keys;
    std::string LastKey;
  };

  // The path of the container `depth` levels down.
  std::string PathTo(std::size_t depth) const {
    std::string path;
    for (std::size_t i = 0; i < depth && i < _frames.size(); ++i)
      path += _frames[i].Step;
    return path;
  }

  // The step of the value that starts now; inside an array this moves on to the next item.
  std::string NextValueStep() {
    if (_frames.empty()) return "";
    Frame& frame = _frames.back();
    if (frame.IsArray) return AppendPath(std::string(), frame.NextIndex++);
    return AppendPath(std::string(), frame.LastKey);
  }

  std::vector<Frame> _frames;
};

}  // namespace

std::string ContentError::Message() const {
  if (Path.empty()) return fmt::format("{}: expected {}", File, Expected);
  return fmt::format("{}: {}: expected {}", File, Path, Expected);
}

// Escapes the segment as JSON Pointer does, so a key that contains a slash cannot be mistaken for
// two steps: "a/b" becomes "/a~1b", and "~" becomes "~0".
std::string AppendPath(const std::string& path, std::string_view segment) {
  std::string result = path;
  result.reserve(path.size() + segment.size() + 1);
  result += '/';
  for (char c : segment) {
    if (c == '~') {
      result += "~0";
    } else if (c == '/') {
      result += "~1";
    } else {
      result += c;
    }
  }
  return result;
}

std::string AppendPath(const std::string& path, std::size_t index) {
  return fmt::format("{}/{}", path, index);
}

// --- ContentValue ---

bool ContentValue::Ok() const {
  return _reader->Ok();
}

void ContentValue::Fail(std::string expected) const {
  _reader->Fail(_path, std::move(expected));
}

// The order decides the message. After an earlier fault it stays silent, then it reports a missing
// field, and only then a wrong kind. Callers test _json for null themselves because their argument
// is evaluated before this function can do so.
bool ContentValue::Expect(bool isKind, std::string_view kind) const {
  if (!Ok()) return false;
  if (_json == nullptr) {
    Fail(MissingField(kind));
    return false;
  }
  if (!isKind) {
    Fail(std::string(kind));
    return false;
  }
  return true;
}

bool ContentValue::Read(std::string& out) const {
  if (!Expect(_json != nullptr && _json->is_string(), "a string")) return false;
  out = _json->get_ref<const std::string&>();
  return true;
}

// Lets any number past the kind check, so that ToInteger can tell a value out of range from one
// that is not an integer.
bool ContentValue::Read(int32_t& out) const {
  if (!Expect(_json != nullptr && _json->is_number(), "an integer")) return false;
  if (auto fault = ToInteger(*_json, out)) {
    Fail(std::move(*fault));
    return false;
  }
  return true;
}

bool ContentValue::Read(int64_t& out) const {
  if (!Expect(_json != nullptr && _json->is_number(), "an integer")) return false;
  if (auto fault = ToInteger(*_json, out)) {
    Fail(std::move(*fault));
    return false;
  }
  return true;
}

bool ContentValue::Read(float& out) const {
  if (!Expect(_json != nullptr && _json->is_number(), "a number")) return false;
  double value = _json->get<double>();
  // Checked while still a double, because converting a value beyond the range of float is
  // undefined behaviour.
  if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(FLT_MAX)) {
    Fail("a number from -3.4e38 to 3.4e38");
    return false;
  }
  out = static_cast<float>(value);
  return true;
}

bool ContentValue::Read(bool& out) const {
  if (!Expect(_json != nullptr && _json->is_boolean(), "true or false")) return false;
  out = _json->get<bool>();
  return true;
}

// The body must ask for each field it allows, even an optional one, since whatever it did not ask
// for is refused afterwards. That check is skipped after a fault, when the body may have stopped
// early.
bool ContentValue::ReadObject(const std::function<void(ContentObject&)>& body) const {
  if (!Expect(_json != nullptr && _json->is_object(), "an object")) return false;
  ContentObject object(_reader, _json, _path);
  body(object);
  if (Ok()) object.RefuseUnknownFields();
  return Ok();
}

// Stops after the first item that causes a fault, so the body is not called again once the reader
// has failed. An empty array succeeds without a call.
bool ContentValue::ReadArray(const std::function<void(const ContentValue&)>& body) const {
  if (!Expect(_json != nullptr && _json->is_array(), "an array")) return false;
  for (std::size_t i = 0; i < _json->size() && Ok(); ++i) {
    body(ContentValue(_reader, &(*_json)[i], AppendPath(_path, i)));
  }
  return Ok();
}

// --- ContentObject ---

bool ContentObject::Has(std::string_view key) const {
  // Does not mark the key as known, so a field tested only with this is still refused as unknown.
  return _json->contains(key);
}

ContentValue ContentObject::Field(std::string_view key) {
  if (std::find(_known.begin(), _known.end(), key) == _known.end()) _known.emplace_back(key);
  auto found = _json->find(key);
  // A null pointer stands for an absent field. A field that holds JSON null is found, and
  // therefore fails later as the wrong kind, not as missing.
  const nlohmann::json* json = found == _json->end() ? nullptr : &*found;
  return ContentValue(_reader, json, AppendPath(_path, key));
}

bool ContentObject::ForEachField(
    const std::function<void(const std::string&, const ContentValue&)>& body) {
  // The body sees whatever keys there are, so the check for unknown fields is switched off for
  // this object.
  _allKnown = true;
  for (auto it = _json->begin(); it != _json->end() && _reader->Ok(); ++it) {
    body(it.key(), ContentValue(_reader, &it.value(), AppendPath(_path, it.key())));
  }
  return _reader->Ok();
}

void ContentObject::Fail(std::string expected) const {
  _reader->Fail(_path, std::move(expected));
}

void ContentObject::RefuseUnknownFields() {
  if (_allKnown) return;
  for (auto it = _json->begin(); it != _json->end(); ++it) {
    if (std::find(_known.begin(), _known.end(), it.key()) != _known.end()) continue;
    std::string known;
    for (const std::string& name : _known) {
      known += known.empty() ? "" : ", ";
      known += name;
    }
    _reader->Fail(AppendPath(_path, it.key()), _known.empty()
                                                   ? std::string("no fields here")
                                                   : fmt::format("only the fields {}", known));
    return;
  }
}

// --- ContentReader ---

std::optional<std::string> ContentReader::ReadFile(const std::filesystem::path& path,
                                                   std::optional<ContentError>& error) {
  std::error_code ec;
  // If the status cannot be determined, this does not throw but yields a status for which exists
  // is false, so the error is the same as for a missing file.
  auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) {
    error = ContentError{path.string(), "", "an existing file"};
    return std::nullopt;
  }
  if (!std::filesystem::is_regular_file(status)) {
    error = ContentError{path.string(), "", "a readable file (found something that is not a file)"};
    return std::nullopt;
  }
  // Binary mode keeps line endings as they are, so the byte position in a parse error matches the
  // file.
  std::ifstream stream(path, std::ios::binary);
  std::string text;
  if (stream) text.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
  if (!stream && !stream.eof()) {
    error = ContentError{path.string(), "", "a readable file"};
    return std::nullopt;
  }
  return text;
}

bool ContentReader::Parse(std::string_view text) {
  if (!Ok()) return false;
  DuplicateFieldFinder finder;
  try {
    _document = nlohmann::json::parse(
        text.begin(), text.end(),
        [&finder](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
          return finder.OnEvent(event, parsed);
        });
  } catch (const TooDeep&) {
    _document = nlohmann::json();
    Fail(*finder.Deep, fmt::format("no more than {} levels of nesting", MaxDepth));
    return false;
  } catch (const nlohmann::json::parse_error& e) {
    Fail("", fmt::format("valid JSON (parse error at byte {})", e.byte));
    return false;
  } catch (const nlohmann::json::out_of_range&) {
    // The only range fault while parsing: a number beyond what a double can hold.
    Fail("", "valid JSON (a number too large to represent)");
    return false;
  } catch (const std::exception& e) {
    Fail("", fmt::format("valid JSON ({})", e.what()));
    return false;
  }
  // The parsed document holds one value per key, so a repeated field can no longer be seen in it
  // and has to be taken from the finder.
  if (finder.Duplicate) {
    Fail(*finder.Duplicate, "each field only once");
    return false;
  }
  return true;
}

ContentValue ContentReader::Root() {
  return ContentValue(this, &_document, "");
}

void ContentReader::Fail(std::string path, std::string expected) {
  // Keeps the first fault and ignores later ones, so code that carries on after a failure cannot
  // hide the cause behind its consequences.
  if (_error) return;
  _error = ContentError{_file, std::move(path), std::move(expected)};
}

}  // namespace bulwark
