// The headless console: one command per line in, one JSON object per line out.
#pragma once

#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

namespace bulwark {

class GameSession;

class Console {
 public:
  explicit Console(GameSession& session) : _session(session) {}

  // Runs one command line and returns its answer. Sets *quit on `quit`.
  nlohmann::ordered_json Execute(const std::string& line, bool* quit = nullptr);

  // Reads commands until end of input or `quit`; answers go to out, one per line.
  int Run(std::istream& in, std::ostream& out);

 private:
  GameSession& _session;
};

}  // namespace bulwark
