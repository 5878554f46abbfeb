// The two loggers and their sinks: stderr, the log file and the in-memory capture.
#include "platform/log/log.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <mutex>
#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace bulwark {
namespace {

constexpr const char* kPattern = "[%Y-%m-%d %H:%M:%S.%e] [%n] [%l] %v";

// Keeps the bare message text, so a test can compare what was said without
// the timestamp and level decoration.
class CaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  void Start() {
    std::lock_guard<std::mutex> lock(mutex_);
    _lines.clear();
    _active = true;
  }
  void Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    _lines.clear();
    _active = false;
  }
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return _lines;
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    if (_active) _lines.emplace_back(msg.payload.data(), msg.payload.size());
  }
  void flush_() override {}

 private:
  std::vector<std::string> _lines;
  bool _active = false;
};

struct LogState {
  // The logger objects live as long as the program; Init only swaps their
  // sinks, so references handed out by Engine() and Debug() stay valid.
  std::shared_ptr<spdlog::logger> Engine = std::make_shared<spdlog::logger>("engine");
  std::shared_ptr<spdlog::logger> Debug = std::make_shared<spdlog::logger>("debug");
  std::shared_ptr<CaptureSink> Capture = std::make_shared<CaptureSink>();

  LogState() { Configure(LogOptions{}); }

  void Configure(const LogOptions& options) {
    std::vector<spdlog::sink_ptr> sinks;
    if (options.ToStderr) {
      auto err = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
      err->set_pattern(kPattern);
      sinks.push_back(std::move(err));
    }
    if (!options.Folder.empty()) {
      if (auto file = OpenFile(options)) sinks.push_back(std::move(file));
    }
    sinks.push_back(Capture);
    for (auto* logger : {Engine.get(), Debug.get()}) {
      logger->sinks() = sinks;
      logger->set_level(options.Level);
      // Flushing every message keeps the file complete if the game dies.
      logger->flush_on(spdlog::level::trace);
    }
  }

  // A log file that cannot be opened must never stop the game: it is
  // reported on stderr and the game logs to stderr only.
  static spdlog::sink_ptr OpenFile(const LogOptions& options) {
    std::error_code ec;
    std::filesystem::create_directories(options.Folder, ec);
    if (ec) {
      fmt::print(stderr, "log: cannot create folder {}: {}; logging to stderr only\n",
                 options.Folder.string(), ec.message());
      std::fflush(stderr);
      return nullptr;
    }
    std::filesystem::path path = options.Folder / options.FileName;
    try {
      auto file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
          path.string(), std::max<size_t>(options.MaxFileBytes, 1), /*max_files=*/1);
      file->set_pattern(kPattern);
      return file;
    } catch (const std::exception& e) {
      fmt::print(stderr, "log: cannot open {}: {}; logging to stderr only\n", path.string(),
                 e.what());
      std::fflush(stderr);
      return nullptr;
    }
  }
};

// Never destroyed: objects torn down at exit may still log.
LogState& State() {
  static LogState* state = new LogState;
  return *state;
}

}  // namespace

namespace Log {

void Init(const LogOptions& options) {
  State().Configure(options);
}

void Reset() {
  State().Capture->Stop();
  State().Configure(LogOptions{});
}

spdlog::logger& Engine() {
  return *State().Engine;
}
spdlog::logger& Debug() {
  return *State().Debug;
}

void StartCapture() {
  State().Capture->Start();
}
std::vector<std::string> Captured() {
  return State().Capture->Lines();
}
void StopCapture() {
  State().Capture->Stop();
}

}  // namespace Log
}  // namespace bulwark
