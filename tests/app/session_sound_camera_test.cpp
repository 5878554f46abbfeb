// The running game's sound and camera: the music bed plays and loops through the silent device,
// the stored switches hold from the first frame, a battle swells the music, and the camera starts
// framed and glides between the framings.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../platform/storage/temp_folder.h"
#include "app/console.h"
#include "app/game_session.h"
#include "console_test_support.h"
#include "platform/storage/preferences.h"

namespace bulwark {
namespace {

namespace fs = std::filesystem;

class SessionSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _folder = _temp.Path();
    ASSERT_FALSE(_folder.empty());
    fs::create_directories(_folder / "data");
  }
  void TearDown() override { _session.reset(); }
  void Start() {
    SessionError error;
    _session = console_test::StartSession(_folder, 4, &error);
    ASSERT_NE(_session, nullptr) << error.Message;
  }
  // A player past the tutorial, which slows the game while it talks.
  void SkipTutorial() {
    Console console(*_session);
    ASSERT_EQ(console.Execute("tutorial skip")["ok"], true);
  }
  void StorePreference(const std::string& key, int32_t value) {
    Preferences prefs(_folder / "data" / "prefs.json");
    prefs.Load();
    prefs.SetInt(key, value);
  }

  test_support::TempFolder _temp;
  fs::path _folder;
  std::unique_ptr<GameSession> _session;
};

struct SwitchCase {
  std::string Name;
  int32_t Music;
  int32_t Sound;
  float MusicDecibels;
  float SoundDecibels;
  friend std::ostream& operator<<(std::ostream& os, const SwitchCase& c) { return os << c.Name; }
};

class StoredSwitchesTest : public SessionSoundTest,
                           public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(StoredSwitchesTest, HoldFromTheStartAndTheMusicPlaysEitherWay) {
  const SwitchCase& c = GetParam();
  StorePreference("Music", c.Music);
  StorePreference("Sound", c.Sound);
  Start();
  _session->Step(2);
  EXPECT_EQ(_session->Mixer().GetFloat(AudioMixer::MusicVolume), c.MusicDecibels);
  EXPECT_EQ(_session->Mixer().GetFloat(AudioMixer::SoundVolume), c.SoundDecibels);
  EXPECT_FLOAT_EQ(_session->Sound().MusicVolume(), SoundController::DefaultMusicVolume);
  const auto& device = dynamic_cast<const NullAudioDevice&>(_session->AudioDevice());
  EXPECT_GT(device.FramesMixed(), 0u) << "the silent device takes the mix as time goes by";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredSwitchesTest,
    ::testing::Values(SwitchCase{"BothOn", 1, 1, 0.0f, 0.0f},
                      SwitchCase{"MusicOff", 0, 1, SoundController::OffDecibels, 0.0f},
                      SwitchCase{"SoundOff", 1, 0, 0.0f, SoundController::OffDecibels}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return info.param.Name; });

TEST_F(SessionSoundTest, TheMusicBedLoopsForLongerThanItLasts) {
  Start();
  // The bed is eight seconds of chords; twenty seconds later it is still playing.
  _session->Wait(20.0);
  SoundController& sound = _session->Sound();
  EXPECT_GT(sound.MusicVolume(), 0.0f);
  AudioMixer& mixer = _session->Mixer();
  std::vector<float> block(4096);
  mixer.Mix(block.data(), static_cast<int>(block.size()));
  float peak = 0.0f;
  for (float sample : block)
    peak = std::max(peak, std::abs(sample));
  EXPECT_GT(peak, 0.0f) << "something is sounding";
}

TEST_F(SessionSoundTest, ABattleSwellsTheMusicOnceItHasBegun) {
  Start();
  SkipTutorial();
  _session->Step(1);
  Game& game = _session->GetGame();
  game.ChangeGameMode(GameActiveMode::Battle);
  _session->Wait(1.5);
  EXPECT_NEAR(_session->Sound().MusicVolume(), SoundController::DefaultBattleMusicVolume, 1e-3f);
}

TEST_F(SessionSoundTest, TheCameraStartsFramedAndGlidesToTheTownInHalfASecond) {
  Start();
  Camera& camera = _session->MainCamera();
  CameraController& controller = _session->GetCameraController();
  const CameraFraming battle = _session->GetGame().SceneData.BattleCamera;
  EXPECT_EQ(camera.Position, battle.Position) << "the first frame is framed already";
  EXPECT_EQ(camera.FieldOfView, battle.FieldOfView);

  _session->Step(1);
  // The glide is in real time: a slowed game does not slow it.
  _session->Clock().TimeScale = 0.02f;
  _session->GetGame().ChangeGameMode(GameActiveMode::Town);
  _session->Step(1);  // the step that enters the town starts the glide
  const CameraFraming town = controller.TownFramingFor(camera.Aspect);
  _session->Wait(0.25);
  const float half = glm::distance(camera.Position, battle.Position);
  const float whole = glm::distance(town.Position, battle.Position);
  ASSERT_GT(whole, 0.0f) << "the pack's two framings differ";
  // An in-sine glide covers less than half the way in half the time.
  EXPECT_GT(half, 0.0f);
  EXPECT_LT(half, 0.5f * whole);
  _session->Wait(0.4);
  EXPECT_LT(glm::distance(camera.Position, town.Position), 1e-3f);
  EXPECT_NEAR(camera.FieldOfView, town.FieldOfView, 1e-3f);
}

}  // namespace
}  // namespace bulwark
