// The engine and debug logs: stderr, the log file, the capture, and never stdout.
#include "platform/log/log.h"
#include "../storage/temp_folder.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace bulwark {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// A file that is missing or cannot be opened reads as an empty string, so a check that some text
// is absent also passes when there is no file. Binary mode keeps the line ends as written, which
// matters to the tests that look for "\n".
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Log is reached through static calls, so its outputs and capture outlast a test; TearDown resets
// it to keep one test's setup out of the next. TearDown runs before _temp is destroyed, so the log
// has dropped its file by then.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _folder = _temp.Path();
    // A fatal failure here skips the test body. With an empty path, Folder() / "a" would be
    // relative to the working directory.
    ASSERT_FALSE(_folder.empty());
  }
  void TearDown() override { Log::Reset(); }
  const fs::path& Folder() const { return _folder; }

 private:
  test_support::TempFolder _temp;
  fs::path _folder;
};

TEST_F(LogTest, WorksWithoutInitOnStderrOnly) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  Log::Engine().info("engine before init");
  Log::Debug().info("debug before init");
  std::string err = ::testing::internal::GetCapturedStderr();
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_THAT(err, HasSubstr("[engine] [info] engine before init"));
  EXPECT_THAT(err, HasSubstr("[debug] [info] debug before init"));
  EXPECT_THAT(out, IsEmpty());
}

TEST_F(LogTest, CaptureKeepsTheBareTextOfBothLoggers) {
  Log::StartCapture();
  Log::Engine().info("wall at {} hp", 120);
  Log::Debug().warn("wave {} took {:.1f} s", 3, 12.25);
  // Both loggers feed one list in call order, without tag or level. 12.25 is exact in binary, so
  // rounding to one decimal is a tie and goes to the even digit: 12.2, not 12.3.
  EXPECT_THAT(Log::Captured(), ElementsAre("wall at 120 hp", "wave 3 took 12.2 s"));
  // Stopping also drops what was captured, so the list is empty afterwards although it held two
  // lines.
  Log::StopCapture();
  Log::Engine().info("after the capture");
  EXPECT_THAT(Log::Captured(), IsEmpty());
}

TEST_F(LogTest, StartCaptureBeginsAfresh) {
  Log::StartCapture();
  Log::Engine().info("old");
  Log::StartCapture();
  Log::Engine().info("new");
  EXPECT_THAT(Log::Captured(), ElementsAre("new"));
}

TEST_F(LogTest, CaptureSurvivesInitAndFollowsTheLevel) {
  Log::StartCapture();
  // Init has to swap the outputs without ending a capture that is already running. The level
  // filters ahead of the capture, so the info line is not kept.
  Log::Init({.Folder = {}, .ToStderr = false, .Level = spdlog::level::warn});
  Log::Engine().info("too quiet");
  Log::Engine().warn("loud enough");
  Log::Debug().error("also loud");
  EXPECT_THAT(Log::Captured(), ElementsAre("loud enough", "also loud"));
}

TEST_F(LogTest, FileIsCreatedInAMissingFolder) {
  fs::path folder = Folder() / "data" / "nested";
  Log::Init({.Folder = folder, .ToStderr = false});
  Log::Engine().info("to the file");
  Log::Debug().info("debug to the file");
  // The log still has the file open here, so even info lines must be flushed as they are written
  // for this read to find them.
  std::string text = ReadText(folder / "bulwark.log");
  EXPECT_THAT(text, HasSubstr("[engine] [info] to the file\n"));
  EXPECT_THAT(text, HasSubstr("[debug] [info] debug to the file\n"));
}

TEST_F(LogTest, FileKeepsEarlierRuns) {
  Log::Init({.Folder = Folder(), .ToStderr = false});
  Log::Engine().info("first run");
  // There is no Reset in between: a second Init on the same folder must append to the file, not
  // truncate it.
  Log::Init({.Folder = Folder(), .ToStderr = false});
  Log::Engine().info("second run");
  std::string text = ReadText(Folder() / "bulwark.log");
  EXPECT_THAT(text, HasSubstr("first run"));
  EXPECT_THAT(text, HasSubstr("second run"));
}

// A game that runs for months writes its log for months: past the cap the
// file starts again, and only the one before it is kept.
TEST_F(LogTest, FileRotatesAtItsCapAndKeepsOnePreviousFile) {
  LogOptions options{.Folder = Folder(), .ToStderr = false};
  options.MaxFileBytes = 4096;
  Log::Init(options);
  // The text alone is at least 24 bytes a line, so 2000 lines come to over 48000 bytes, more than
  // eleven times the cap. The file therefore rotates many times, and older files have to be
  // removed, not just renamed.
  for (int i = 0; i < 2000; ++i)
    Log::Engine().info("line {} of a long session", i);
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(Folder()))
    files.push_back(entry.path().filename().string());
  // Directory iteration has no defined order, so the names are sorted before they are compared.
  std::sort(files.begin(), files.end());
  EXPECT_THAT(files, ElementsAre("bulwark.1.log", "bulwark.log"));
  EXPECT_LE(fs::file_size(Folder() / "bulwark.log"), 4096u);
  EXPECT_LE(fs::file_size(Folder() / "bulwark.1.log"), 4096u);
  EXPECT_THAT(ReadText(Folder() / "bulwark.log"), HasSubstr("line 1999 of a long session"));
  EXPECT_THAT(ReadText(Folder() / "bulwark.1.log"), Not(HasSubstr("line 1999 ")));
}

TEST_F(LogTest, InitAgainMovesToTheNewFileAndKeepsReferences) {
  // Callers may hold this reference for long, so Init must change the outputs of the existing
  // logger and not build a new one.
  spdlog::logger& engine = Log::Engine();
  Log::Init({.Folder = Folder() / "a", .ToStderr = false});
  engine.info("into a");
  Log::Init({.Folder = Folder() / "b", .ToStderr = false});
  engine.info("into b");
  EXPECT_EQ(&engine, &Log::Engine());
  EXPECT_THAT(ReadText(Folder() / "a" / "bulwark.log"), Not(HasSubstr("into b")));
  EXPECT_THAT(ReadText(Folder() / "b" / "bulwark.log"), HasSubstr("into b"));
}

TEST_F(LogTest, ResetDropsTheFile) {
  Log::Init({.Folder = Folder(), .ToStderr = false});
  Log::Engine().info("kept");
  Log::Reset();
  ::testing::internal::CaptureStderr();
  // Init had switched stderr off; Reset brings it back as well as closing the file.
  Log::Engine().info("not in the file");
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("not in the file"));
  EXPECT_THAT(ReadText(Folder() / "bulwark.log"), Not(HasSubstr("not in the file")));
}

TEST_F(LogTest, WithoutStderrNothingReachesStderr) {
  ::testing::internal::CaptureStderr();
  Log::Init({.Folder = Folder(), .ToStderr = false});
  Log::Engine().error("only in the file");
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), IsEmpty());
}

TEST_F(LogTest, NothingEverReachesStdout) {
  ::testing::internal::CaptureStdout();
  Log::Init({.Folder = Folder(), .ToStderr = true});
  Log::Engine().info("engine");
  Log::Debug().error("debug");
  Log::Init({.Folder = Folder() / "missing" / "deeper"});
  Log::Engine().critical("critical");
  Log::Reset();
  Log::Engine().warn("after reset");
  EXPECT_THAT(::testing::internal::GetCapturedStdout(), IsEmpty());
}

// Ways the log file can be out of reach; the game must carry on with stderr.
enum class Blocker { FolderIsAFile, FileIsAFolder };

class LogFileBlocked : public LogTest, public ::testing::WithParamInterface<Blocker> {};

TEST_P(LogFileBlocked, FallsBackToStderrAndSaysSo) {
  LogOptions options;
  // A plain file in the folder's place makes creating the folder fail; a folder under the log
  // file's own name makes opening the file fail.
  if (GetParam() == Blocker::FolderIsAFile) {
    options.Folder = Folder() / "plain";
    // The temporary stream closes at the end of this statement, so the file exists before Init
    // runs.
    std::ofstream(options.Folder) << "not a folder";
  } else {
    options.Folder = Folder();
    fs::create_directory(Folder() / options.FileName);
  }
  Log::StartCapture();
  ::testing::internal::CaptureStderr();
  Log::Init(options);
  Log::Engine().info("still logging");
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("logging to stderr only"));
  EXPECT_THAT(err, HasSubstr("[engine] [info] still logging"));
  // The match is exact: the notice about falling back goes to stderr but must not enter the
  // capture.
  EXPECT_THAT(Log::Captured(), ElementsAre("still logging"));
}

INSTANTIATE_TEST_SUITE_P(Table, LogFileBlocked,
                         ::testing::Values(Blocker::FolderIsAFile, Blocker::FileIsAFolder));

}  // namespace
}  // namespace bulwark
