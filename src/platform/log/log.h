// The engine log (what the game reports about itself) and the debug log
// (battle statistics and other developer detail): stderr and a file in the
// data folder. Nothing is ever written to stdout, which the console owns.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <spdlog/logger.h>

namespace bulwark {

struct LogOptions {
  // Folder of the log file; empty = no file.
  std::filesystem::path Folder;
  std::string FileName = "bulwark.log";
  // Past this size the file starts again; the one before is kept as "bulwark.1.log" (one
  // previous file, replaced at the next turn), so the log never grows without end.
  size_t MaxFileBytes = 4 * 1024 * 1024;
  bool ToStderr = true;
  spdlog::level::level_enum Level = spdlog::level::info;
};

namespace Log {

// (Re)creates both loggers. Safe to call more than once; before the first
// call both loggers write to stderr only.
void Init(const LogOptions& options);
// Drops the file sink and the capture, back to stderr only (tests use it).
void Reset();

spdlog::logger& Engine();
spdlog::logger& Debug();

// Keeps a copy of every message of both loggers in memory until
// StopCapture, so a test can read what was logged.
void StartCapture();
std::vector<std::string> Captured();
void StopCapture();

}  // namespace Log
}  // namespace bulwark
