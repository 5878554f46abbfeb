// The data folder rules, whole-file reads, atomic writes and moving broken files aside.
#include "platform/storage/storage.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <optional>
#include <regex>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "temp_folder.h"

namespace bulwark {
namespace {

namespace fs = std::filesystem;
using test_support::ReadText;
using test_support::TempFolder;
using test_support::WriteText;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Sets or unsets an environment variable for one test.
class ScopedEnv {
 public:
  // Remembers the old value before changing anything, and copies it into a string because the
  // pointer from getenv may not outlive the next setenv or unsetenv. A null value unsets the
  // variable, while "" sets it to an empty string; the data folder tests need both.
  ScopedEnv(const char* name, const char* value) : _name(name) {
    if (const char* old = std::getenv(name)) _old = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // An empty _old means the variable was not set before, so it is unset again instead of being
  // left behind as an empty string.
  ~ScopedEnv() {
    if (_old) {
      setenv(_name.c_str(), _old->c_str(), 1);
    } else {
      unsetenv(_name.c_str());
    }
  }

 private:
  std::string _name;
  // No value: the variable was unset. A held "" means it was set but empty, which is a different
  // state to restore.
  std::optional<std::string> _old;
};

struct DataFolderCase {
  const char* Name;
  const char* Xdg;       // nullptr: unset
  const char* Override;  // nullptr: none
  // Compared as a path with what ResolveDataFolder returns. No folder is created for it, so
  // made-up places such as /xdg/data will do.
  const char* Expected;
};

class DataFolder : public ::testing::TestWithParam<DataFolderCase> {};

// HOME is the same for every row, so a result under /home/player shows that XDG_DATA_HOME was
// passed over.
TEST_P(DataFolder, FollowsTheXdgRules) {
  const auto& c = GetParam();
  ScopedEnv home("HOME", "/home/player");
  ScopedEnv xdg("XDG_DATA_HOME", c.Xdg);
  std::optional<fs::path> override;
  // A null Override stays an empty optional, whereas "" becomes an optional holding an empty path.
  // The last row of the table expects both to mean no override.
  if (c.Override) override = fs::path(c.Override);
  EXPECT_EQ(ResolveDataFolder(override), fs::path(c.Expected));
}

// "bulwark" is added below the XDG folder or below .local/share, but not to an override:
// "/my/saves" comes back as it is, and "saves" stays relative. By contrast, the relative
// "rel/data" in XDG_DATA_HOME is dropped and gives /home/player/.local/share/bulwark.
INSTANTIATE_TEST_SUITE_P(
    Table, DataFolder,
    ::testing::Values(
        DataFolderCase{"XdgAbsolute", "/xdg/data", nullptr, "/xdg/data/bulwark"},
        DataFolderCase{"XdgRelativeIsIgnored", "rel/data", nullptr,
                       "/home/player/.local/share/bulwark"},
        DataFolderCase{"XdgEmptyIsIgnored", "", nullptr, "/home/player/.local/share/bulwark"},
        DataFolderCase{"XdgUnset", nullptr, nullptr, "/home/player/.local/share/bulwark"},
        DataFolderCase{"OverrideWins", "/xdg/data", "/my/saves", "/my/saves"},
        DataFolderCase{"RelativeOverrideIsTakenAsGiven", nullptr, "saves", "saves"},
        DataFolderCase{"EmptyOverrideIsNoOverride", "/xdg/data", "", "/xdg/data/bulwark"}),
    [](const auto& info) { return std::string(info.param.Name); });

// With neither variable set the place depends on the machine and user, so the test asks for
// properties of the path instead of a fixed one.
TEST(DataFolder, WithoutHomeStillGivesAnAbsoluteFolder) {
  ScopedEnv home("HOME", nullptr);
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  fs::path folder = ResolveDataFolder(std::nullopt);
  EXPECT_TRUE(folder.is_absolute()) << folder;
  EXPECT_EQ(folder.filename(), "bulwark");
}

TEST(EnsureFolder, CreatesMissingParentsAndAcceptsAnExistingFolder) {
  TempFolder tmp;
  fs::path deep = tmp / "a/b/c";
  EXPECT_TRUE(EnsureFolder(deep));
  EXPECT_TRUE(fs::is_directory(deep));
  // The second call finds nothing to create and must still report success.
  // std::filesystem::create_directories returns false in that case, so its result alone does not
  // tell failure from a folder that is already there.
  EXPECT_TRUE(EnsureFolder(deep));
}

TEST(EnsureFolder, FailsWithAReasonWhereAFileIsInTheWay) {
  TempFolder tmp;
  WriteText(tmp / "file", "x");
  // Two ways to be blocked: the target itself is a file, or a file stands where a parent folder
  // would have to be. The reason must name the requested target in both.
  for (const fs::path& target : {tmp / "file", tmp / "file/below"}) {
    std::string error;
    EXPECT_FALSE(EnsureFolder(target, &error)) << target;
    EXPECT_THAT(error, HasSubstr(target.string()));
  }
  // The blocking file must survive both attempts with its content.
  EXPECT_EQ(ReadText(tmp / "file"), "x");
}

// The parameter is the file content. The same byte strings go through ReadWholeFile and
// MappedFile, so the two ways of reading are held to the same result.
class RoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(RoundTrip, WrittenBytesReadBackUnchanged) {
  TempFolder tmp;
  fs::path file = tmp / "data.bin";
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(file, GetParam(), &error)) << error;
  ReadResult read = ReadWholeFile(file);
  EXPECT_EQ(read.Status, ReadStatus::Ok);
  EXPECT_EQ(read.Text, GetParam());
  EXPECT_THAT(read.Error, IsEmpty());
}

TEST_P(RoundTrip, MappedBytesAreTheWrittenOnes) {
  TempFolder tmp;
  fs::path file = tmp / "data.bin";
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(file, GetParam(), &error)) << error;
  MappedFile mapped = MappedFile::Open(file);
  // The table has an empty string, so an empty file must open as Ok with empty text. mmap refuses
  // a length of zero, which makes this a case of its own.
  ASSERT_TRUE(mapped.Ok()) << mapped.Error();
  EXPECT_EQ(mapped.Status(), ReadStatus::Ok);
  EXPECT_EQ(mapped.Text(), GetParam());
  // Moved, the mapping goes along and the moved-from one holds nothing.
  MappedFile moved = std::move(mapped);
  EXPECT_EQ(moved.Text(), GetParam());
  EXPECT_THAT(mapped.Text(), IsEmpty());  // NOLINT(bugprone-use-after-move): checked on purpose
  // Covers move assignment into a default-made object as well as move construction. The text must
  // still be readable after two changes of owner.
  MappedFile assigned;
  assigned = std::move(moved);
  EXPECT_EQ(assigned.Text(), GetParam());
}

// Makes repeatable bytes in which lost, doubled or swapped chunks show up. Byte 1 is 131, byte 2
// is 262 & 0xff = 6, and byte 7 is (917 + 1) & 0xff = 150. Without the i / 7 term the bytes would
// repeat every 256, and every block of 65536 would look the same.
std::string Pattern(size_t size) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i)
    s[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
  return s;
}

// The explicit length 7 is needed because the literal has a zero byte after the "a", where a
// constructor taking just the pointer would stop. The last value is 196625 bytes long, 17 more
// than three blocks of 64 KiB, so reading in blocks of a power of two ends on a partial one.
INSTANTIATE_TEST_SUITE_P(Table, RoundTrip,
                         ::testing::Values(std::string(), std::string("[1,2,3]"),
                                           std::string("a\0b\r\n\xff\x01", 7),
                                           Pattern(3 * 65536 + 17)));

TEST(ReadWholeFile, MissingFileIsMissing) {
  TempFolder tmp;
  // A missing parent folder counts as a missing file too, so a caller can treat both as "nothing
  // saved yet". The error text is filled in for Missing as well as for Failed.
  for (const fs::path& path : {tmp / "nope.json", tmp / "no/such/folder/file"}) {
    ReadResult read = ReadWholeFile(path);
    EXPECT_EQ(read.Status, ReadStatus::Missing) << path;
    EXPECT_THAT(read.Error, HasSubstr(path.string()));
    EXPECT_THAT(read.Text, IsEmpty());
  }
}

// Something exists at this path, so Missing would be wrong: a caller could take it for a first
// start.
TEST(ReadWholeFile, FolderIsAFailureNotMissing) {
  TempFolder tmp;
  ReadResult read = ReadWholeFile(tmp.Path());
  EXPECT_EQ(read.Status, ReadStatus::Failed);
  EXPECT_THAT(read.Error, HasSubstr("folder"));
}

// Opening a FIFO for reading normally blocks until somebody opens it for writing. Nobody does so
// here, so a plain blocking open would hang the test run instead of failing the test.
TEST(ReadWholeFile, FifoFailsInsteadOfHanging) {
  TempFolder tmp;
  fs::path fifo = tmp / "Save.json";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  ReadResult read = ReadWholeFile(fifo);
  EXPECT_EQ(read.Status, ReadStatus::Failed);
  EXPECT_THAT(read.Error, HasSubstr("not a regular file"));
}

// Holds MappedFile::Open to the same split between Missing and Failed that the ReadWholeFile tests
// use. A failed mapping must also give empty text, so that asking for Text() without looking at
// Ok() yields no bytes.
TEST(MappedFile, WhatCannotBeReadIsReportedWithItsReason) {
  TempFolder tmp;
  const fs::path fifo = tmp / "icons.json";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  struct Case {
    fs::path Path;
    ReadStatus Status;
    std::string Reason;
  };
  for (const Case& c : {Case{tmp / "nope.json", ReadStatus::Missing, "nope.json"},
                        Case{tmp / "no/such/folder/file", ReadStatus::Missing, "folder/file"},
                        Case{tmp.Path(), ReadStatus::Failed, "folder"},
                        Case{fifo, ReadStatus::Failed, "not a regular file"}}) {
    MappedFile mapped = MappedFile::Open(c.Path);
    EXPECT_FALSE(mapped.Ok()) << c.Path;
    EXPECT_EQ(mapped.Status(), c.Status) << c.Path;
    EXPECT_THAT(mapped.Error(), HasSubstr(c.Reason)) << c.Path;
    EXPECT_THAT(mapped.Text(), IsEmpty()) << c.Path;
  }
}

TEST(WriteFileAtomic, ReplacesTheFileAndLeavesNothingElse) {
  TempFolder tmp;
  fs::path file = tmp / "Save.json";
  ASSERT_TRUE(WriteFileAtomic(file, "old content that is longer"));
  // The second text is shorter on purpose. Written over the old bytes without cutting the file, it
  // would leave "new content that is longer".
  ASSERT_TRUE(WriteFileAtomic(file, "new"));
  EXPECT_EQ(ReadText(file), "new");
  // An exact match of the folder's names shows that no temporary file stays behind after either
  // write.
  EXPECT_EQ(tmp.Names(), (std::set<std::string>{"Save.json"}));
}

// What is in place of the file before a write of "the same bytes", and whether the write must
// still put a new file there (a rename leaves a new inode; a file left alone keeps its own).
struct InPlaceCase {
  const char* Name;
  const char* Before;  // the file's content; nullptr: a link to a file holding the same bytes
  bool Replaced;
};

class WriteFileAtomicInPlace : public ::testing::TestWithParam<InPlaceCase> {};

// Puts the starting state in place, writes the content and compares inodes from before and after
// to tell a replaced file from one left alone.
TEST_P(WriteFileAtomicInPlace, RewritesOnlyWhatDiffers) {
  const InPlaceCase& c = GetParam();
  TempFolder tmp;
  const fs::path file = tmp / "Save.json";
  const std::string content = "[{\"Wave\":{\"Value\":7}}]";
  if (c.Before != nullptr) {
    WriteText(file, c.Before);
  } else {
    WriteText(tmp / "elsewhere.json", content);
    fs::create_symlink(tmp / "elsewhere.json", file);
  }
  struct stat before {};
  // lstat looks at the link itself. With stat, the link case would report the inode of
  // elsewhere.json, and the check for a regular file below could not notice a link that was still
  // there.
  ASSERT_EQ(::lstat(file.c_str(), &before), 0);

  std::string error;
  ASSERT_TRUE(WriteFileAtomic(file, content, &error)) << error;

  struct stat after {};
  ASSERT_EQ(::lstat(file.c_str(), &after), 0);
  EXPECT_TRUE(S_ISREG(after.st_mode));
  EXPECT_EQ(ReadText(file), content);
  // The old file still exists while its replacement is being written, so the new inode number
  // cannot be the old one used again.
  EXPECT_EQ(after.st_ino != before.st_ino, c.Replaced);
  std::set<std::string> expected{"Save.json"};
  // The file the link pointed to must stay in the folder; what gets replaced is the link.
  if (c.Before == nullptr) expected.insert("elsewhere.json");
  EXPECT_EQ(tmp.Names(), expected);
}

// The content written is 22 bytes. SameSizeOtherBytes differs just in the digit, so comparing
// sizes is not enough; Shorter (21 bytes) and Longer (23) agree with it up to the shorter length,
// so comparing the common part is not enough either. The link has the same bytes behind it and
// must still become a regular file.
INSTANTIATE_TEST_SUITE_P(
    Table, WriteFileAtomicInPlace,
    ::testing::Values(InPlaceCase{"SameBytes", "[{\"Wave\":{\"Value\":7}}]", false},
                      InPlaceCase{"SameSizeOtherBytes", "[{\"Wave\":{\"Value\":8}}]", true},
                      InPlaceCase{"Shorter", "[{\"Wave\":{\"Value\":7}}", true},
                      InPlaceCase{"Longer", "[{\"Wave\":{\"Value\":7}}]\n", true},
                      InPlaceCase{"Empty", "", true},
                      InPlaceCase{"LinkToTheSameBytes", nullptr, true}),
    [](const ::testing::TestParamInfo<InPlaceCase>& info) { return info.param.Name; });

// The comparison with the file on disk has to go on to the last byte when the content does not fit
// into one read.
TEST(WriteFileAtomic, SameBytesLargerThanOneReadAreLeftAlone) {
  TempFolder tmp;
  const fs::path file = tmp / "Save.json";
  const std::string content = Pattern(100000);
  ASSERT_TRUE(WriteFileAtomic(file, content));
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  ASSERT_TRUE(WriteFileAtomic(file, content));
  struct stat same {};
  ASSERT_EQ(::stat(file.c_str(), &same), 0);
  EXPECT_EQ(same.st_ino, before.st_ino);

  std::string changedAtTheEnd = content;
  // Flips one bit of the last byte and keeps the size. A comparison that stopped early would call
  // the files equal and skip the write.
  changedAtTheEnd.back() ^= 1;
  ASSERT_TRUE(WriteFileAtomic(file, changedAtTheEnd));
  struct stat changed {};
  ASSERT_EQ(::stat(file.c_str(), &changed), 0);
  EXPECT_NE(changed.st_ino, before.st_ino);
  EXPECT_EQ(ReadText(file), changedAtTheEnd);
}

TEST(WriteFileAtomic, BareFileNameGoesToTheCurrentFolder) {
  TempFolder tmp;
  fs::path previous = fs::current_path();
  fs::current_path(tmp.Path());
  // A bare name has an empty parent path, so the folder for the temporary file has to be taken as
  // the current one.
  bool ok = WriteFileAtomic("prefs.json", "{}");
  // The old current folder comes back before any check runs and before tmp is removed, so later
  // tests do not start in a deleted folder.
  fs::current_path(previous);
  EXPECT_TRUE(ok);
  EXPECT_EQ(ReadText(tmp / "prefs.json"), "{}");
  EXPECT_EQ(tmp.Names(), (std::set<std::string>{"prefs.json"}));
}

// Targets that cannot be written even as root. Each must fail with a reason
// and leave the folder exactly as it was.
enum class Unwritable { TargetIsAFolder, FolderMissing, FolderIsAFile, NoFileName };

class WriteFailure : public ::testing::TestWithParam<Unwritable> {};

// Each case builds its obstacle first, then the same write and the same checks run for all of
// them.
TEST_P(WriteFailure, ReturnsFalseAndLeavesEverythingAsItWas) {
  TempFolder tmp;
  fs::path target;
  switch (GetParam()) {
    case Unwritable::TargetIsAFolder:
      target = tmp / "Save.json";
      fs::create_directory(target);
      // The file inside makes it visible if the write cleared the folder away to make room for
      // itself.
      WriteText(target / "inside", "precious");
      break;
    case Unwritable::FolderMissing:
      // The write must not create the parent folder; the comparison of names below would show
      // "gone" if it did.
      target = tmp / "gone" / "Save.json";
      break;
    case Unwritable::FolderIsAFile:
      WriteText(tmp / "blocker", "precious");
      target = tmp / "blocker" / "Save.json";
      break;
    case Unwritable::NoFileName:
      // Appending "" leaves a trailing separator, so the path has a folder part but an empty file
      // name.
      target = tmp.Path() / "";
      break;
  }
  // Taken after the setup, so it includes the obstacle. Names() lists just the top level, which is
  // why contents are checked separately further down.
  std::set<std::string> before = tmp.Names();
  std::string error;
  EXPECT_FALSE(WriteFileAtomic(target, "new content", &error));
  EXPECT_THAT(error, Not(IsEmpty()));
  EXPECT_EQ(tmp.Names(), before);
  if (GetParam() == Unwritable::TargetIsAFolder) {
    EXPECT_EQ(ReadText(target / "inside"), "precious");
  }
  if (GetParam() == Unwritable::FolderIsAFile) {
    EXPECT_EQ(ReadText(tmp / "blocker"), "precious");
  }
}

INSTANTIATE_TEST_SUITE_P(Table, WriteFailure,
                         ::testing::Values(Unwritable::TargetIsAFolder, Unwritable::FolderMissing,
                                           Unwritable::FolderIsAFile, Unwritable::NoFileName));

// A write that fails halfway (here: the file size limit, which binds root
// too) must leave the old file whole and take its temporary file away.
TEST(WriteFileAtomic, FailedHalfWayKeepsTheOldFile) {
  TempFolder tmp;
  fs::path file = tmp / "Save.json";
  ASSERT_TRUE(WriteFileAtomic(file, "the old save"));
  // The size limit applies to a whole process, and a lowered hard limit cannot be raised again
  // without privileges. A child process keeps it away from the tests that follow.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write call fail with an error that WriteFileAtomic can handle.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    // 1 MiB against a limit of 4096 bytes: the temporary file can be created and begun, but not
    // finished.
    bool ok = WriteFileAtomic(file, Pattern(1 << 20), &error);
    // _exit skips destructors, so the child does not delete the temporary folder the parent still
    // checks. A failed expectation in the child would not reach the parent, so the result travels
    // in the exit code, with 0 for a failure that gives the expected reason.
    _exit(ok ? 1 : error.find("write failed") != std::string::npos ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported success, 2: reported another reason";
  EXPECT_EQ(ReadText(file), "the old save");
  EXPECT_EQ(tmp.Names(), (std::set<std::string>{"Save.json"}));
}

// Formats a time as UTC, for example 19700101T000000Z for 0. The fields have fixed widths and run
// from year to second, so comparing two stamps as strings compares their times. The 16 characters
// and the ending zero fit into the buffer.
std::string StampAt(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof(buffer), "%Y%m%dT%H%M%SZ", &tm);
  return buffer;
}

TEST(MoveAside, RenamesWithTheUtcTimeAndKeepsTheContent) {
  TempFolder tmp;
  fs::path file = tmp / "Save.json";
  WriteText(file, "broken {");
  // The stamps before and after the call bracket the one in the new name, so the test holds even
  // if the second changes in between.
  std::string before = StampAt(std::time(nullptr));
  std::optional<fs::path> moved = MoveAside(file, "corrupt");
  std::string after = StampAt(std::time(nullptr));
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(moved->parent_path(), tmp.Path());
  std::string name = moved->filename().string();
  std::smatch m;
  ASSERT_TRUE(std::regex_match(name, m, std::regex(R"(Save\.json\.corrupt-(\d{8}T\d{6}Z))")))
      << name;
  EXPECT_GE(m[1].str(), before);
  EXPECT_LE(m[1].str(), after);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(ReadText(*moved), "broken {");
}

TEST(MoveAside, NeverReplacesAnEarlierFileMovedAside) {
  TempFolder tmp;
  fs::path file = tmp / "prefs.json";
  // Taken names for this second and the next two, so the clock may tick meanwhile.
  std::time_t now = std::time(nullptr);
  // Both the plain name and the one ending in "-1" are taken, so the first free one ends in "-2",
  // whichever of the three seconds the move falls into.
  for (std::time_t t = now; t <= now + 2; ++t) {
    std::string base = "prefs.json.bad-" + StampAt(t);
    WriteText(tmp / base, "first");
    WriteText(tmp / (base + "-1"), "second");
  }
  WriteText(file, "third");
  std::optional<fs::path> moved = MoveAside(file, "bad");
  ASSERT_TRUE(moved.has_value());
  EXPECT_THAT(moved->filename().string(), ::testing::EndsWith("Z-2"));
  EXPECT_EQ(ReadText(*moved), "third");
  // Uses the same start time as the loop that wrote the files, so it finds those names again.
  for (std::time_t t = now; t <= now + 2; ++t) {
    std::string base = "prefs.json.bad-" + StampAt(t);
    EXPECT_EQ(ReadText(tmp / base), "first");
    EXPECT_EQ(ReadText(tmp / (base + "-1")), "second");
  }
}

TEST(MoveAside, RepeatedMovesKeepEveryVersion) {
  TempFolder tmp;
  fs::path file = tmp / "Save.json";
  std::set<fs::path> moved;
  // The moves usually fall within one second and want the same stamp, so they depend on the
  // numbered endings to stay apart.
  for (int i = 0; i < 5; ++i) {
    WriteText(file, "version " + std::to_string(i));
    auto to = MoveAside(file, "corrupt");
    ASSERT_TRUE(to.has_value());
    EXPECT_EQ(ReadText(*to), "version " + std::to_string(i));
    moved.insert(*to);
  }
  // A set drops duplicates, so five entries mean that no path was handed out twice.
  EXPECT_EQ(moved.size(), 5u);
}

TEST(MoveAside, MissingFileGivesNothing) {
  TempFolder tmp;
  EXPECT_FALSE(MoveAside(tmp / "absent.json", "corrupt").has_value());
  EXPECT_THAT(tmp.Names(), IsEmpty());
}

}  // namespace
}  // namespace bulwark
