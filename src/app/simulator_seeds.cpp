// Runs one simulator process per seed, a few at a time, and gathers their rows.
#include "app/simulator_seeds.h"
#include "platform/storage/storage.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <deque>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <thread>

#include <fmt/format.h>

// Plays one child process per seed and merges what they leave behind. ParseSeedList turns text
// into seeds; RunSeeds gives each a Campaign with its own folder, keeps a limited number running
// through Start, and sleeps in poll on their stderr pipes. ReadOutput cuts that output into lines,
// and TakeLine sorts them into progress and complaints. The end of a pipe is the signal to Reap
// the child, so a campaign's Stderr and Pid together tell how far it has come. Rows are merged
// only after every child has succeeded.
extern char** environ;

namespace bulwark {

namespace {

namespace fs = std::filesystem;

// The whole text has to be one decimal number: from_chars stops at the first foreign character, so
// "12x" fails on ptr != end, and a value beyond 64 bits fails on ec. Signs and leading blanks are
// refused too.
bool ParseNumber(std::string_view text, uint64_t& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc{} && ptr == end;
}

// One campaign being played.
struct Campaign {
  uint64_t Seed = 0;
  fs::path Folder;
  fs::path Csv;
  pid_t Pid = -1;
  // Read end of the child's stderr pipe. It is -1 before the start and again after the end of
  // output, and the poll loop skips the campaign in both cases.
  int Stderr = -1;
  // The unfinished last line of what it wrote, and its last few complete lines that are not
  // progress (its complaint, when it fails).
  std::string Pending;
  std::deque<std::string> Messages;
  int32_t BattlesDone = 0;
  bool Finished = false;
  // The child's exit code, or 128 plus the signal number if a signal ended it; meaningful once
  // Finished is set.
  int Status = 0;
};

// The progress lines a campaign writes read "simulate: battle I/N: ...".
void TakeLine(Campaign& campaign, const std::string& line) {
  constexpr std::string_view kPrefix = "simulate: battle ";
  if (line.rfind(kPrefix, 0) == 0) {
    const size_t slash = line.find('/', kPrefix.size());
    uint64_t done = 0;
    if (slash != std::string::npos &&
        ParseNumber(std::string_view(line).substr(kPrefix.size(), slash - kPrefix.size()), done)) {
      // "simulate: battle 3/20: ..." sets 3. The value replaces the old one instead of adding to
      // it, and is capped so the narrowing cannot overflow.
      campaign.BattlesDone = static_cast<int32_t>(std::min<uint64_t>(done, INT32_MAX));
      return;
    }
  }
  // A line with the progress prefix but no readable number ends up here as well, so it is kept as
  // a message.
  campaign.Messages.push_back(line);
  if (campaign.Messages.size() > 5) campaign.Messages.pop_front();
}

// Does one successful read per call, because the pipe is blocking and poll has promised only that
// one read will not wait. At the end of output or on an error it hands over an unterminated last
// line, closes the pipe and sets Stderr to -1, which tells RunSeeds to reap the child.
void ReadOutput(Campaign& campaign) {
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(campaign.Stderr, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (!campaign.Pending.empty()) TakeLine(campaign, campaign.Pending);
      campaign.Pending.clear();
      close(campaign.Stderr);
      campaign.Stderr = -1;
      return;
    }
    campaign.Pending.append(buffer, static_cast<size_t>(got));
    size_t newline;
    // A read may hold several lines or end in the middle of one: "a\nb\nc" passes on "a" and "b"
    // and keeps "c" until more arrives.
    while ((newline = campaign.Pending.find('\n')) != std::string::npos) {
      TakeLine(campaign, campaign.Pending.substr(0, newline));
      campaign.Pending.erase(0, newline + 1);
    }
    return;
  }
}

// The folder and CSV path come from the campaign, not from the shared options, so that children
// running side by side do not write over each other.
std::vector<std::string> ChildArguments(const SeedRunOptions& options, const Campaign& campaign) {
  const SimulatorOptions& simulator = options.Simulator;
  std::vector<std::string> args = {options.Executable.string(),
                                   "simulate",
                                   "--seed",
                                   std::to_string(campaign.Seed),
                                   "--battles",
                                   std::to_string(simulator.Battles),
                                   "--policy",
                                   simulator.Policy,
                                   "--battle-limit",
                                   fmt::format("{}", simulator.MaxBattleSeconds),
                                   "--data-dir",
                                   campaign.Folder.string(),
                                   "--csv",
                                   campaign.Csv.string()};
  // The policy decides both; an explicit refusal to buy stays one.
  if (!simulator.Upgrades) args.push_back("--no-upgrades");
  if (simulator.Session.ContentDir) {
    args.push_back("--content");
    args.push_back(simulator.Session.ContentDir->string());
  }
  if (simulator.Session.Cheats) args.push_back("--cheats");
  return args;
}

bool Start(const SeedRunOptions& options, Campaign& campaign, std::string& error) {
  int fds[2];
  // Close-on-exec keeps these descriptors out of this child and those started later; only the copy
  // made by adddup2 below survives as the child's stderr.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error = "cannot make a pipe";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  std::vector<std::string> args = ChildArguments(options, campaign);
  std::vector<char*> argv;
  // argv points into the strings of args, so args must stay unchanged until posix_spawn has
  // returned.
  argv.reserve(args.size() + 1);
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int failed = posix_spawn(&campaign.Pid, options.Executable.c_str(), &actions, nullptr,
                                 argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The pipe reports its end only when no write end is open. If the parent kept this one,
  // ReadOutput would never see the end and the child would never be reaped.
  close(fds[1]);
  if (failed != 0) {
    close(fds[0]);
    error = fmt::format("cannot start {}", options.Executable.string());
    return false;
  }
  campaign.Stderr = fds[0];
  return true;
}

// Blocks until the child has exited. A child ended by signal 9 gets status 137, so it counts as
// failed like one with a nonzero exit code.
void Reap(Campaign& campaign) {
  int status = 0;
  while (waitpid(campaign.Pid, &status, 0) < 0 && errno == EINTR) {
  }
  campaign.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  campaign.Finished = true;
}

class ProgressBar {
 public:
  // A total of at least 1 keeps the divisions in Show defined.
  ProgressBar(std::ostream& out, int64_t total, size_t seeds)
      : _out(out), _total(std::max<int64_t>(total, 1)), _seeds(seeds) {}
  void Show(int64_t done) {
    const int64_t percent = done * 100 / _total;
    // Redraws only when the whole percentage changes; _shown starts at -1 so that 0% is drawn too.
    // With 15 of 60 battles done, percent is 25 and 10 of the 40 cells are filled.
    if (percent == _shown) return;
    _shown = percent;
    constexpr int64_t kWidth = 40;
    const int64_t filled = done * kWidth / _total;
    _out << fmt::format("\rsimulate: [{}{}] {}/{} battles, {} seeds", std::string(filled, '#'),
                        std::string(kWidth - filled, '.'), done, _total, _seeds)
         << std::flush;
  }
  void End() { _out << '\n' << std::flush; }

 private:
  std::ostream& _out;
  int64_t _total;
  size_t _seeds;
  int64_t _shown = -1;
};

}  // namespace

// Works on a local list and moves it to `seeds` at the very end, so a failure leaves the caller's
// list untouched.
bool ParseSeedList(const std::string& text, std::vector<uint64_t>& seeds, std::string& error) {
  std::vector<uint64_t> result;
  std::set<uint64_t> seen;
  std::stringstream parts(text);
  std::string part;
  auto add = [&](uint64_t seed) {
    if (!seen.insert(seed).second) {
      error = fmt::format("seed {} is named twice", seed);
      return false;
    }
    result.push_back(seed);
    return true;
  };
  constexpr uint64_t kMaxSeeds = 10000;
  while (std::getline(parts, part, ',')) {
    const size_t dash = part.find('-');
    uint64_t first = 0;
    uint64_t last = 0;
    // A lone number is a range of one: "7" gives first and last 7. "4-" fails because ParseNumber
    // refuses the empty half.
    const bool ok = dash == std::string::npos
                        ? ParseNumber(part, first) && ((last = first), true)
                        : ParseNumber(std::string_view(part).substr(0, dash), first) &&
                              ParseNumber(std::string_view(part).substr(dash + 1), last);
    if (!ok || last < first) {
      error = fmt::format("\"{}\" is not a seed or a range of seeds such as 1-5", part);
      return false;
    }
    // The width is tested alone first, since adding a huge one to the size could wrap around.
    // "0-9999" has width 9999 and passes as exactly 10000 seeds; "0-10000" is refused.
    if (last - first >= kMaxSeeds || result.size() + (last - first) >= kMaxSeeds) {
      error = fmt::format("more than {} seeds", kMaxSeeds);
      return false;
    }
    // The end is tested after adding, because with last at the largest 64-bit value a `seed <=
    // last` condition would never turn false.
    for (uint64_t seed = first;; ++seed) {
      if (!add(seed)) return false;
      if (seed == last) break;
    }
  }
  // getline yields no empty part after a final comma, so "1,2," would otherwise pass as two seeds.
  if (result.empty() || (!text.empty() && text.back() == ',')) {
    error = fmt::format("\"{}\" names no seeds", text);
    return false;
  }
  seeds = std::move(result);
  return true;
}

int RunSeeds(const SeedRunOptions& options, std::ostream& out, std::ostream& progress) {
  if (options.Seeds.empty()) {
    progress << "bulwark: no seeds to play\n";
    return 2;
  }
  // Lives until the function returns, as the rows are read from this folder at the end.
  std::optional<TemporaryFolder> temporary;
  fs::path root;
  if (options.Simulator.Session.DataDir) {
    root = *options.Simulator.Session.DataDir;
  } else {
    temporary.emplace("bulwark-seeds");
    root = temporary->Path();
    if (root.empty()) {
      progress << "bulwark: cannot make a temporary data folder\n";
      return 1;
    }
  }

  // Sized once and never resized: the poll loop keeps pointers to its elements.
  std::vector<Campaign> campaigns(options.Seeds.size());
  for (size_t i = 0; i < campaigns.size(); ++i) {
    Campaign& campaign = campaigns[i];
    campaign.Seed = options.Seeds[i];
    campaign.Folder = root / fmt::format("seed-{}", campaign.Seed);
    campaign.Csv = campaign.Folder / "rows.csv";
    std::error_code ec;
    fs::create_directories(campaign.Folder, ec);
    if (ec) {
      progress << "bulwark: cannot make " << campaign.Folder.string() << ": " << ec.message()
               << '\n';
      return 1;
    }
  }

  const int32_t cores =
      std::max<int32_t>(static_cast<int32_t>(std::thread::hardware_concurrency()), 1);
  const size_t jobs = std::min<size_t>(
      campaigns.size(), static_cast<size_t>(options.Jobs > 0 ? options.Jobs : cores));
  // A child writing into a pipe whose reader has gone must not end the parent with it.
  signal(SIGPIPE, SIG_IGN);

  ProgressBar bar(
      progress,
      static_cast<int64_t>(options.Simulator.Battles) * static_cast<int64_t>(campaigns.size()),
      campaigns.size());
  size_t next = 0;
  size_t running = 0;
  std::string startError;
  for (;;) {
    // A failed Start fills startError, which stops further launches; the campaigns already running
    // are still played to their end before the error is reported.
    while (running < jobs && next < campaigns.size() && startError.empty()) {
      if (Start(options, campaigns[next], startError)) {
        ++running;
        ++next;
      }
    }
    if (running == 0) break;
    std::vector<pollfd> fds;
    std::vector<Campaign*> owners;
    for (Campaign& campaign : campaigns) {
      if (campaign.Stderr < 0) continue;
      fds.push_back({campaign.Stderr, POLLIN, 0});
      owners.push_back(&campaign);
    }
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      startError = "cannot wait for the campaigns";
      break;
    }
    for (size_t i = 0; i < fds.size(); ++i) {
      // poll also reports a hang-up that was not asked for, so a child that exits silently still
      // gets its final read.
      if (fds[i].revents == 0) continue;
      Campaign& campaign = *owners[i];
      ReadOutput(campaign);
      if (campaign.Stderr < 0) {
        Reap(campaign);
        --running;
      }
    }
    int64_t done = 0;
    for (const Campaign& campaign : campaigns)
      done += campaign.BattlesDone;
    bar.Show(done);
  }
  bar.End();
  // Campaigns still running when waiting failed are ended and waited for.
  for (Campaign& campaign : campaigns) {
    if (campaign.Pid > 0 && !campaign.Finished) {
      kill(campaign.Pid, SIGTERM);
      // Closed before waiting, so that a child blocked on a full pipe is released and Reap cannot
      // hang on it.
      if (campaign.Stderr >= 0) close(campaign.Stderr);
      Reap(campaign);
    }
  }
  if (!startError.empty()) {
    progress << "bulwark: " << startError << '\n';
    return 1;
  }

  int status = 0;
  for (const Campaign& campaign : campaigns) {
    if (campaign.Status == 0) continue;
    progress << fmt::format("bulwark: the campaign of seed {} failed (status {})\n", campaign.Seed,
                            campaign.Status);
    for (const std::string& line : campaign.Messages)
      progress << "  " << line << '\n';
    status = 1;
  }
  if (status != 0) return status;

  // Collected in memory first, so a campaign without a usable file returns before anything is
  // written. Each file must start with the expected header, which is dropped in favour of the
  // single one here.
  std::ostringstream rows;
  rows << Simulator::CsvHeader() << '\n';
  for (const Campaign& campaign : campaigns) {
    std::ifstream csv(campaign.Csv);
    std::string line;
    if (!csv || !std::getline(csv, line) || line != Simulator::CsvHeader()) {
      progress << "bulwark: the campaign of seed " << campaign.Seed << " left no rows in "
               << campaign.Csv.string() << '\n';
      return 1;
    }
    while (std::getline(csv, line))
      rows << line << '\n';
  }
  if (options.Simulator.Csv) {
    std::ofstream file(*options.Simulator.Csv, std::ios::out | std::ios::trunc);
    file << rows.str();
    // Flushed before the check, since a full disk may show only when the buffer is written out.
    file.flush();
    if (!file) {
      progress << "bulwark: writing " << options.Simulator.Csv->string() << " failed\n";
      return 1;
    }
  } else {
    out << rows.str() << std::flush;
  }
  return 0;
}

}  // namespace bulwark
