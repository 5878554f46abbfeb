// What the game reports to analytics. The analytics facade implements it;
// until then, and in tests, the recording implementation keeps every call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bulwark {

// How a battle ended; the progress report carries it.
enum class BattleEndType : int32_t { Win = 0, Lose = 1, Cancel = 2 };

// "Win", "Lose" or "Cancel".
constexpr std::string_view ToString(BattleEndType type) {
  switch (type) {
    case BattleEndType::Win:
      return "Win";
    case BattleEndType::Lose:
      return "Lose";
    case BattleEndType::Cancel:
      return "Cancel";
  }
  return "Cancel";
}

class IAnalytics {
 public:
  virtual ~IAnalytics() = default;
  virtual void OnMinutePassed(int32_t minutes) = 0;
  virtual void FlushResources() = 0;
  virtual void AddCurrency(int32_t amount, const std::string& resourceId,
                           const std::string& category, const std::string& itemId) = 0;
  virtual void RemoveCurrency(int32_t amount, const std::string& resourceId,
                              const std::string& category, const std::string& itemId) = 0;
  // A battle ended: the wave number (already the next one after a win outside a replay), how it
  // ended, the play time in whole minutes, the battle's seconds and the player's damage per
  // second. Followed at once by FlushResources.
  virtual void OnProgress(int32_t /*waveNumber*/, BattleEndType /*status*/, int32_t /*timeMinutes*/,
                          float /*duration*/, float /*dps*/) {}
  // A battle began at this wave.
  virtual void OnWaveStart(int32_t /*waveNumber*/) {}
  // A tutorial step ended: its index, its id and the play time in whole minutes.
  virtual void OnTutorialFinished(int32_t /*step*/, const std::string& /*stepName*/,
                                  int32_t /*timeMinutes*/) {}
  // A rewarded video finished and its reward was given: the placement's name and the play time
  // in whole minutes.
  virtual void OnAdWatched(const std::string& /*placement*/, int32_t /*timeMinutes*/) {}
};

// Sends nothing anywhere: the analytics client before there is one.
class NullAnalytics : public IAnalytics {
 public:
  void OnMinutePassed(int32_t) override {}
  void FlushResources() override {}
  void AddCurrency(int32_t, const std::string&, const std::string&, const std::string&) override {}
  void RemoveCurrency(int32_t, const std::string&, const std::string&,
                      const std::string&) override {}
};

class RecordingAnalytics : public IAnalytics {
 public:
  struct CurrencyCall {
    bool Gain = true;
    int32_t Amount = 0;
    std::string ResourceId;
    std::string Category;
    std::string ItemId;
    bool operator==(const CurrencyCall&) const = default;
  };

  struct ProgressCall {
    int32_t WaveNumber = 0;
    BattleEndType Status = BattleEndType::Win;
    int32_t TimeMinutes = 0;
    float Duration = 0.0f;
    float Dps = 0.0f;
    // Flushes made before this report.
    int FlushesBefore = 0;
  };

  void OnMinutePassed(int32_t minutes) override { Minutes.push_back(minutes); }
  void OnProgress(int32_t waveNumber, BattleEndType status, int32_t timeMinutes, float duration,
                  float dps) override {
    Progress.push_back({waveNumber, status, timeMinutes, duration, dps, Flushes});
  }
  void FlushResources() override { ++Flushes; }
  void OnWaveStart(int32_t waveNumber) override { WaveStarts.push_back(waveNumber); }
  void OnTutorialFinished(int32_t step, const std::string& stepName, int32_t timeMinutes) override {
    Tutorials.push_back({step, stepName, timeMinutes});
  }
  void OnAdWatched(const std::string& placement, int32_t timeMinutes) override {
    Ads.push_back({placement, timeMinutes});
  }
  void AddCurrency(int32_t amount, const std::string& resourceId, const std::string& category,
                   const std::string& itemId) override {
    Currency.push_back({true, amount, resourceId, category, itemId});
  }
  void RemoveCurrency(int32_t amount, const std::string& resourceId, const std::string& category,
                      const std::string& itemId) override {
    Currency.push_back({false, amount, resourceId, category, itemId});
  }

  std::vector<int32_t> Minutes;
  int Flushes = 0;
  std::vector<CurrencyCall> Currency;
  std::vector<ProgressCall> Progress;
  std::vector<int32_t> WaveStarts;
  struct TutorialCall {
    int32_t Step = 0;
    std::string StepName;
    int32_t TimeMinutes = 0;
    bool operator==(const TutorialCall&) const = default;
  };
  std::vector<TutorialCall> Tutorials;
  struct AdCall {
    std::string Placement;
    int32_t TimeMinutes = 0;
    bool operator==(const AdCall&) const = default;
  };
  std::vector<AdCall> Ads;
};

}  // namespace bulwark
