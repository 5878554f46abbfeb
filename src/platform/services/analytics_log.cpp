// Appending analytics events to their log without ever stopping the game (POSIX).
#include "platform/services/analytics_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "platform/log/log.h"

namespace bulwark {

namespace {

// A float goes to JSON as the double that prints like the float: its shortest decimal form.
nlohmann::ordered_json FloatToJson(float value) {
  if (!std::isfinite(value)) return nullptr;
  char buffer[64];
  const auto printed = std::to_chars(buffer, buffer + sizeof(buffer), value);
  double widened = static_cast<double>(value);
  if (printed.ec == std::errc()) std::from_chars(buffer, printed.ptr, widened);
  return widened;
}

struct ValueToJson {
  nlohmann::ordered_json operator()(int64_t value) const { return value; }
  nlohmann::ordered_json operator()(float value) const { return FloatToJson(value); }
  nlohmann::ordered_json operator()(const std::string& value) const { return value; }
};

}  // namespace

AnalyticsLog::AnalyticsLog(std::filesystem::path file, size_t maxBytes)
    : _file(std::move(file)), _maxBytes(maxBytes) {}

std::filesystem::path AnalyticsLog::PreviousFile() const {
  std::filesystem::path previous = _file;
  previous.replace_filename(_file.stem().string() + ".1" + _file.extension().string());
  return previous;
}

bool AnalyticsLog::Append(const nlohmann::ordered_json& event) {
  // Texts come from content and saves: bytes that are not UTF-8 are replaced, not thrown on.
  std::string line = event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  line += '\n';
  // An unfinished line before this one is ended first, so the torn record stands alone.
  bool endFirst = _tornLine;

  auto failed = [this](const std::string& why) {
    if (!_reportedFailure) {
      _reportedFailure = true;
      Log::Engine().error("Analytics events cannot be written to {}: {} (said once)",
                          _file.string(), why);
    }
    return false;
  };

  // O_NONBLOCK: a FIFO put in place of the log must not hang the game.
  auto open = [this] {
    return ::open(_file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  };
  int fd = open();
  if (fd < 0) return failed(std::generic_category().message(errno));
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (regular && st.st_size > 0 && static_cast<size_t>(st.st_size) + line.size() > _maxBytes) {
    // The full file becomes the previous one (replacing the one before) and a new one starts.
    // A rename cannot leave half a file: either name holds whole lines.
    ::close(fd);
    if (::rename(_file.c_str(), PreviousFile().c_str()) != 0) {
      return failed(std::generic_category().message(errno));
    }
    fd = open();
    if (fd < 0) return failed(std::generic_category().message(errno));
    endFirst = false;
    _checkedEnd = true;
  }
  if (!_checkedEnd) {
    // A game killed inside a write may have left its last line unfinished.
    _checkedEnd = true;
    char last = '\n';
    if (regular && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') {
      endFirst = true;
    }
  }
  if (endFirst) line.insert(line.begin(), '\n');
  const char* data = line.data();
  size_t left = line.size();
  int error = 0;
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (written == 0) {
      error = EIO;
      break;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  ::close(fd);
  if (error != 0) {
    // Part of this line may be in the file now; if none is, an earlier torn line is still open.
    if (left < line.size()) _tornLine = true;
    return failed(std::generic_category().message(error));
  }
  _tornLine = false;
  return true;
}

nlohmann::ordered_json ToJson(const AnalyticsFields& fields) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [key, value] : fields)
    object[key] = std::visit(ValueToJson{}, value);
  return object;
}

nlohmann::ordered_json ToJson(const TextFields& fields) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [key, value] : fields)
    object[key] = value;
  return object;
}

}  // namespace bulwark
