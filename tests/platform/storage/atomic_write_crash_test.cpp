// A writer killed at any moment leaves either the old or the new file, whole.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/storage/storage.h"
#include "temp_folder.h"

namespace bulwark {
namespace {

using test_support::ReadText;
using test_support::TempFolder;

// Large enough that a kill often lands inside a write, and different in
// length so that a torn mix of the two cannot pass for either.
std::string JsonArray(int count, int value) {
  std::string s = "[";
  for (int i = 0; i < count; ++i)
    s += std::to_string(value) + (i + 1 < count ? "," : "");
  return s + "]";
}

TEST(WriteFileAtomicCrash, KilledWriterLeavesOneWholeVersion) {
  TempFolder tmp;
  const auto file = tmp / "Save.json";
  const std::string first = JsonArray(40000, 1);
  const std::string second = JsonArray(25000, 22);
  ASSERT_TRUE(WriteFileAtomic(file, first));

  std::minstd_rand rng(12345);
  for (int round = 0; round < 200; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      fcntl(fds[1], F_SETFL, O_NONBLOCK);  // reporting must never stall the writer
      for (unsigned i = 0;; ++i) {
        if (!WriteFileAtomic(file, i % 2 == 0 ? second : first)) _exit(3);
        char done = 1;
        [[maybe_unused]] ssize_t n = write(fds[1], &done, 1);
      }
    }
    close(fds[1]);
    // Wait for one finished write, so every kill hits a writer in full swing.
    char done = 0;
    [[maybe_unused]] ssize_t n = read(fds[0], &done, 1);
    usleep(static_cast<useconds_t>(rng() % 3000));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer stopped by itself in round " << round;

    std::string text = ReadText(file);
    ASSERT_TRUE(text == first || text == second)
        << "round " << round << ": " << text.size() << " bytes, neither version";
  }
  // Temporary files of killed writers never stand in the way of the next write.
  ASSERT_TRUE(WriteFileAtomic(file, "[]"));
  EXPECT_EQ(ReadText(file), "[]");
}

}  // namespace
}  // namespace bulwark
