// Parses the command line and starts the front end it names.
#include "app/cli.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include <CLI/CLI.hpp>

#include "app/console.h"
#include "app/desktop.h"
#include "app/desktop_icons.h"
#include "app/game_session.h"
#include "app/simulator.h"
#include "app/simulator_seeds.h"

namespace bulwark {
namespace {

// A number option that must be finite: NaN and the infinities pass every range check (all
// comparisons with NaN are false) and would reach the game.
const CLI::Validator FiniteNumber(
    [](std::string& text) -> std::string {
      double value = 0.0;
      const char* end = text.data() + text.size();
      auto [ptr, ec] = std::from_chars(text.data(), end, value);
      // What does not read as a number at all is the conversion's to refuse.
      if (ec == std::errc::invalid_argument || ptr != end) return {};
      // "1e999" is out of range, while "inf" and "nan" parse without an error and are caught by
      // isfinite.
      if (ec == std::errc::result_out_of_range || !std::isfinite(value)) {
        return "expected a finite number, not " + text;
      }
      return {};
    },
    "FINITE");

// The seed as a whole number of 64 bits, read exactly: "-1" and numbers past 2^64-1 would
// otherwise wrap or saturate into some other seed without a word.
std::optional<uint64_t> ParseSeed(const std::string& text) {
  // Digits only: this also refuses "+5", " 5" and "0x10".
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  uint64_t seed = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
  // A digit string can still be too large: 18446744073709551616 gives result_out_of_range.
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return seed;
}

const CLI::Validator SeedNumber(
    [](std::string& text) -> std::string {
      if (ParseSeed(text)) return {};
      return "expected a whole number from 0 to 18446744073709551615, not " + text;
    },
    "SEED");

// An empty DataDir means "not given" in ToSessionOptions, so an empty name would otherwise quietly
// select the default folder.
const CLI::Validator NonEmptyPath(
    [](std::string& text) -> std::string {
      return text.empty() ? "expected a folder, not an empty name" : std::string();
    },
    "PATH");

// What was typed at one place of the command line. Empty strings mean the option was not given;
// the seed needs HasSeed for that, because 0 is a valid seed.
struct CommonOptions {
  std::string DataDir;
  std::string ContentDir;
  uint64_t Seed = 0;
  bool HasSeed = false;
  bool Cheats = false;
};

// The options are bound by reference, so the struct must live until parsing is over. RunCli calls
// this for the main command and for two subcommands, each with its own struct, which lets the user
// write these options before or after the subcommand's name.
void AddCommonOptions(CLI::App& app, CommonOptions& options) {
  app.add_option("--data-dir", options.DataDir, "Folder for the save, preferences and log")
      ->check(NonEmptyPath);
  app.add_option("--content", options.ContentDir,
                 "Content pack folder (default: the built-in pack)")
      ->check(CLI::ExistingDirectory);
  app.add_option_function<std::string>(
         "--seed",
         [&options](const std::string& text) {
           // The check below has run by the time this callback is called, so the fallback of 0 is
           // only there to unwrap the optional.
           options.Seed = ParseSeed(text).value_or(0);
           options.HasSeed = true;
         },
         "Seed of the game's random numbers (0 to 18446744073709551615)")
      ->check(SeedNumber);
  app.add_flag("--cheats", options.Cheats,
               "Offer the cheat button and panel, and the console's cheat commands (debug builds "
               "always do)");
}

// Copies only what was given, so that SessionOptions keeps its own defaults for the rest.
SessionOptions ToSessionOptions(const CommonOptions& common) {
  SessionOptions options;
  if (!common.DataDir.empty()) options.DataDir = common.DataDir;
  if (!common.ContentDir.empty()) options.ContentDir = common.ContentDir;
  if (common.HasSeed) options.Seed = common.Seed;
  options.Cheats = common.Cheats;
  return options;
}

int RunConsole(const CommonOptions& common) {
  SessionError error;
  auto session = GameSession::Create(ToSessionOptions(common), &error);
  if (!session) {
    // Goes to stderr because stdout carries the console's JSON answers.
    std::cerr << "bulwark: " << error.Message << '\n';
    return error.ExitCode;
  }
  Console console(*session);
  return console.Run(std::cin, std::cout);
}

}  // namespace

// Declares every option first, parses once, then picks the front end: icons, console, simulate, or
// the window when no subcommand was named. Wrong usage ends with 2; otherwise the front end's own
// result is returned.
int RunCli(int argc, char** argv) {
  CLI::App app{"Bulwark: an idle wave-defence game"};
  app.set_version_flag("--version", std::string("bulwark ") + BULWARK_VERSION);
  app.require_subcommand(0, 1);
  CommonOptions common;
  AddCommonOptions(app, common);

  // The desktop window: what runs without a subcommand.
  DesktopOptions desktop;
  std::string screenshot;
  CLI::Option* screenshotOption = app.add_option(
      "--screenshot", screenshot, "Render some frames, write them as this PNG and end");
  app.add_option("--frames", desktop.Frames, "Frames to render before the screenshot (default 120)")
      ->check(CLI::Range(1, 1000000))
      ->needs(screenshotOption);
  CLI::Option* battleFlag = app.add_flag("--battle", desktop.StartBattle,
                                         "Start a battle at once, as the play button does");
  app.add_flag("--town", desktop.StartInTown, "Go to the town at once, as the town button does")
      ->excludes(battleFlag);
  app.add_flag("--software-renderer", desktop.SoftwareRenderer,
               "Draw with SDL's software renderer even where an accelerated one exists");
  app.add_option("--open-window", desktop.Session.OpenWindow,
                 "Open this window (its class name, e.g. ShopPanel) once the game has started");
  app.add_option("--tap", desktop.Taps,
                 "Tap this object, as the console's tap does, before the screenshot (repeatable)")
      ->needs(screenshotOption);
  std::string dumpLayout;
  app.add_option("--dump-layout", dumpLayout,
                 "Write the shown controls and their window rectangles to this JSON file");

  CLI::App* console =
      app.add_subcommand("console", "Play without a window: commands on stdin, JSON on stdout");
  CommonOptions consoleOptions;
  AddCommonOptions(*console, consoleOptions);

  CLI::App* icons = app.add_subcommand(
      "icons", "Write the game's desktop icons and a copy of the icon set (what an install runs)");
  std::string iconShare;
  icons->add_option("--share", iconShare, "The data folder to write into (<prefix>/share)")
      ->required();

  CLI::App* simulate = app.add_subcommand(
      "simulate", "Play battles in a row with a scripted player and report each one");
  CommonOptions simulateOptions;
  AddCommonOptions(*simulate, simulateOptions);
  SimulatorOptions simulator;
  std::string csv;
  bool noUpgrades = false;
  simulate->add_option("--battles", simulator.Battles, "Battles to play (default 30)")
      ->check(CLI::Range(1, 100000));
  simulate->add_option("--csv", csv, "Also write the rows to this CSV file");
  simulate->add_flag("--no-upgrades", noUpgrades, "Never buy anything between battles");
  // The check applies only to a typed value, so this default has to be one of the listed names by
  // itself.
  std::string policy = "upgrader";
  simulate
      ->add_option("--policy", policy,
                   "The scripted player: upgrader (casts every spell when ready, buys the "
                   "cheapest upgrade), idle (never casts, buys) or none (never casts, never "
                   "buys); default upgrader")
      ->check(CLI::IsMember({"upgrader", "idle", "none"}));
  std::string seeds;
  CLI::Option* seedsOption = simulate->add_option(
      "--seeds", seeds,
      "Play one campaign per seed (e.g. 1-5 or 1,3,7-9), side by side in separate processes; "
      "the CSV rows (to --csv, else stdout) carry the seed");
  // 0 stands for "not given"; the range below keeps it from being typed.
  int32_t jobs = 0;
  simulate
      ->add_option("--jobs", jobs,
                   "Campaigns played at the same time with --seeds (default: "
                   "one per core)")
      ->check(CLI::Range(1, 256))
      ->needs(seedsOption);
  simulate
      ->add_option("--battle-limit", simulator.MaxBattleSeconds,
                   "Seconds of game time after which a battle counts as a timeout (default 600)")
      ->check(FiniteNumber)
      ->check(CLI::Range(1.0f, 86400.0f));

  // Help and version requests arrive as exceptions derived from ParseError, so their handlers must
  // come first or they would end as usage errors.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // Called for the message it prints; its own exit code is dropped so that every usage error
    // gives 2.
    app.exit(e);
    return 2;
  }

  // Joins the options typed before the subcommand with those typed after it, and the later ones
  // win: "--seed 1 console --seed 2" plays seed 2. Cheats count from either place.
  auto merged = [&](const CommonOptions& sub) {
    CommonOptions result = common;
    if (!sub.DataDir.empty()) result.DataDir = sub.DataDir;
    if (!sub.ContentDir.empty()) result.ContentDir = sub.ContentDir;
    if (sub.HasSeed) {
      result.Seed = sub.Seed;
      result.HasSeed = true;
    }
    result.Cheats = result.Cheats || sub.Cheats;
    return result;
  };

  if (icons->parsed()) return RunDesktopIcons(iconShare);
  if (console->parsed()) {
    // These options belong to the main command, so the parser accepts them in front of a
    // subcommand and they have to be refused by hand. --frames and --tap are covered through
    // --screenshot, which they need.
    if (!screenshot.empty() || desktop.StartBattle || desktop.StartInTown ||
        desktop.SoftwareRenderer || !dumpLayout.empty()) {
      std::cerr
          << "bulwark: --screenshot, --battle, --town, --software-renderer and --dump-layout are "
             "for the window, not the console\n";
      return 2;
    }
    return RunConsole(merged(consoleOptions));
  }
  if (simulate->parsed()) {
    if (!screenshot.empty() || desktop.StartBattle || desktop.StartInTown ||
        desktop.SoftwareRenderer || !dumpLayout.empty()) {
      std::cerr
          << "bulwark: --screenshot, --battle, --town, --software-renderer and --dump-layout are "
             "for the window, not the simulator\n";
      return 2;
    }
    const CommonOptions simulateCommon = merged(simulateOptions);
    simulator.Session = ToSessionOptions(simulateCommon);
    ApplyPolicy(policy, simulator);
    // Must follow ApplyPolicy, so that the flag has the last word: upgrader with --no-upgrades
    // still casts but buys nothing.
    if (noUpgrades) simulator.Upgrades = false;
    if (!csv.empty()) simulator.Csv = csv;
    // Asks whether the option was typed, not whether its text is empty, so an empty list still
    // reaches ParseSeedList.
    if (seedsOption->count() > 0) {
      // Looks at the merged options, so a --seed in front of "simulate" clashes as well.
      if (simulateCommon.HasSeed) {
        std::cerr << "bulwark: --seed and --seeds do not go together\n";
        return 2;
      }
      SeedRunOptions run;
      std::string error;
      if (!ParseSeedList(seeds, run.Seeds, error)) {
        std::cerr << "bulwark: --seeds: " << error << '\n';
        return 2;
      }
      // Copied only now, when session, policy and CSV path are all set, as later changes to
      // simulator would not reach the runs.
      run.Simulator = simulator;
      run.Jobs = jobs;
      return RunSeeds(run, std::cout, std::cerr);
    }
    return RunSimulator(simulator, std::cout, std::cerr);
  }

  // The parser wrote --open-window straight into desktop.Session, and the next assignment replaces
  // that whole struct, so the name is kept aside and put back.
  const std::string openWindow = desktop.Session.OpenWindow;
  desktop.Session = ToSessionOptions(common);
  desktop.Session.OpenWindow = openWindow;
  desktop.Session.AdvertPanel = true;  // the window plays its videos in the advert panel
  if (!screenshot.empty()) desktop.Screenshot = screenshot;
  if (!dumpLayout.empty()) desktop.DumpLayout = dumpLayout;
  return RunDesktop(desktop);
}

}  // namespace bulwark
