// The privacy panel: shown until accepted, the acceptance stored before the fade ends, the two
// links opened only when they are web addresses, and the links file checked at the door.
#include "ui/gdpr_panel.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "../platform/storage/temp_folder.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/storage/preferences.h"
#include "platform/time/frame_loop.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/gui_pointer_router.h"
#include "platform/ui/opacity_group.h"
#include "ui/gui.h"
#include "frame/tap_gate.h"

namespace bulwark {
namespace {

namespace fs = std::filesystem;

// The tutorial at its first step: everything but the battle button is refused.
class FirstStepGate : public ITapGate {
 public:
  // Wired into the GUI's services for the whole fixture. The accept and link buttons work in these
  // tests all the same, which shows that the privacy panel's buttons are not held back by the
  // tutorial.
  bool AllowTapForObject(const std::string& name) override { return name == "BattleButton"; }
};

const PrivacyLinks kLinks{"https://example.org/privacy", "https://example.org/terms"};

// Members are built in the order declared, and that order matters: the loop needs the time, the
// GUI takes pointers to the services above it, and the router needs the GUI's canvas.
class GdprPanelTest : public ::testing::Test {
 protected:
  GdprPanelTest() {
    tweens.HookInto(loop);
    gui.HookInto(loop);
    gui.GetCanvas().SetScreenSize(glm::vec2(540.0f, 960.0f));
  }
  // Hooks are taken off in the reverse order of the constructor, while the loop and both hooked
  // objects are still alive.
  ~GdprPanelTest() override {
    gui.Unhook();
    tweens.Unhook();
  }
  void Advance(float seconds) {
    // Adding 0.5 before the cast rounds to the nearest frame count: 0.05 s is 3 frames even if the
    // product comes out slightly under 3.
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i)
      loop.RunFrame(1.0f / 60.0f);
  }
  // The parameter makes this a different function from GoogleTest's virtual SetUp, so the
  // framework does not call it. Each test calls it itself, after putting into the preferences
  // whatever the panel should find there.
  void SetUp(PrivacyLinks links = kLinks) {
    // Stands in for the browser: records the address and reports success.
    gui.SetUpPrivacyPanel(&prefs, std::move(links), [this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  // Gives the name of the object that took the tap, which need not be the one aimed at: a tap on a
  // covered button returns the name of what covers it.
  std::string Tap(const std::string& name) { return router.TapObject(name).Name; }
  GdprPanel& Panel() { return gui.PrivacyPanel(); }

  Time time;
  FrameLoop loop{time};
  Scheduler scheduler{loop};
  TweenManager tweens;
  RecordingSound sound;
  FirstStepGate gate;
  Preferences prefs;  // in memory
  Scene scene;
  Gui gui{scene, GuiServices{&tweens, &scheduler, &sound, &gate}};
  GuiPointerRouter router{gui.GetCanvas()};
  std::vector<std::string> opened;
};

TEST_F(GdprPanelTest, WithoutTheGdprPreferenceThePanelCoversTheScreenAndStopsTaps) {
  SetUp();
  EXPECT_TRUE(Panel().IsShown());
  EXPECT_TRUE(Panel().Object()->ActiveSelf());
  EXPECT_EQ(Tap("SettingsButton"), "GdprPanel") << "the screen behind does not get the tap";
}

TEST_F(GdprPanelTest, AcceptingStoresGdprAtOnceAndFadesOutInUnscaledTime) {
  SetUp();
  // At this scale a fade in game time would run 50 times slower and still be going after the wait
  // below.
  time.TimeScale = 0.02f;  // the tutorial's first step is already under way
  EXPECT_EQ(Tap(GdprPanel::AcceptButtonName), GdprPanel::AcceptButtonName);
  EXPECT_EQ(prefs.GetInt("gdpr"), 1) << "stored before the fade ends";
  EXPECT_FALSE(Panel().IsShown());
  EXPECT_TRUE(Panel().Object()->ActiveSelf()) << "still fading";
  EXPECT_EQ(Tap("BattleButton"), "BattleButton") << "the fading panel lets the next tap through";
  Advance(GdprPanel::FadeSeconds + 0.05f);
  EXPECT_FALSE(Panel().Object()->ActiveSelf());
  EXPECT_FLOAT_EQ(Panel().Group->Alpha, 0.0f);
}

// The preference is written before SetUp, since the panel decides there whether to show itself.
TEST_F(GdprPanelTest, OnceAcceptedItIsNotShownAgain) {
  prefs.SetInt("gdpr", 1);
  SetUp();
  EXPECT_FALSE(Panel().IsShown());
  EXPECT_FALSE(Panel().Object()->ActiveSelf());
}

TEST_F(GdprPanelTest, TheLinkButtonsOpenTheirAddressesAndLeaveThePanelUp) {
  SetUp();
  Tap(GdprPanel::PrivacyPolicyButtonName);
  Tap(GdprPanel::TermsOfUseButtonName);
  EXPECT_EQ(opened, (std::vector<std::string>{kLinks.PrivacyPolicyUrl, kLinks.TermsOfUseUrl}));
  EXPECT_TRUE(Panel().IsShown());
  // Opening a link does not count as consent, so the preference still reads 0.
  EXPECT_EQ(prefs.GetInt("gdpr"), 0);
}

// The two addresses fail for different reasons: the first has the wrong scheme, the second a
// proper scheme and host but a semicolon and spaces after them.
TEST_F(GdprPanelTest, AnAddressThatIsNotAWebAddressNeverReachesTheOpener) {
  SetUp({"file:///etc/passwd", "https://example.org/terms; rm -rf ~"});
  Tap(GdprPanel::PrivacyPolicyButtonName);
  Tap(GdprPanel::TermsOfUseButtonName);
  EXPECT_TRUE(opened.empty());
}

// Calling an empty std::function throws, so OpenAddress has to check for one and return false.
// Acceptance does not depend on the opener and is still stored.
TEST_F(GdprPanelTest, WithoutAnOpenerNothingOpensAndNothingBreaks) {
  gui.SetUpPrivacyPanel(&prefs, kLinks, nullptr);
  EXPECT_FALSE(Panel().OpenAddress(kLinks.PrivacyPolicyUrl));
  EXPECT_EQ(Tap(GdprPanel::AcceptButtonName), GdprPanel::AcceptButtonName);
  EXPECT_EQ(prefs.GetInt("gdpr"), 1);
}

struct AddressCase {
  const char* Url;
  bool Web;
};

class WebAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(WebAddressTest, OnlyHttpAndHttpsWithAHostAndNoShellCharacters) {
  EXPECT_EQ(IsWebAddress(GetParam().Url), GetParam().Web) << GetParam().Url;
}

// The scheme is matched without regard to case, and a port, query or fragment is allowed. The host
// must not be empty, whether the end, a slash or a colon follows the scheme. Spaces, quotes,
// backticks and line breaks are refused anywhere, even before the scheme.
INSTANTIATE_TEST_SUITE_P(
    Addresses, WebAddressTest,
    ::testing::Values(AddressCase{"https://example.org/privacy", true},
                      AddressCase{"http://example.org", true},
                      AddressCase{"HTTPS://Example.org/a?b=c#d", true},
                      AddressCase{"https://example.org:8443/terms", true}, AddressCase{"", false},
                      AddressCase{"example.org", false}, AddressCase{"file:///etc/passwd", false},
                      AddressCase{"javascript:alert(1)", false},
                      AddressCase{"ftp://example.org", false}, AddressCase{"https://", false},
                      AddressCase{"https:///path", false}, AddressCase{"https://:80/", false},
                      AddressCase{"https://example.org/a b", false},
                      AddressCase{"https://example.org/\"; xdg-open x", false},
                      AddressCase{"https://example.org/`id`", false},
                      AddressCase{"https://example.org/\nsecond", false},
                      AddressCase{" https://example.org", false}));

class PrivacyLinksFileTest : public ::testing::Test {
 protected:
  // This one does override GoogleTest's hook. The folder is checked here because a fatal failure
  // in SetUp keeps the test body from running.
  void SetUp() override {
    _folder = _temp.Path();
    ASSERT_FALSE(_folder.empty());
  }
  void TearDown() override {}
  std::optional<ContentError> Load(const std::string& text, PrivacyLinks& links) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read back.
    std::ofstream(_folder / PrivacyLinksFile) << text;
    return LoadPrivacyLinks(_folder / PrivacyLinksFile, links);
  }
  test_support::TempFolder _temp;
  fs::path _folder;
};

TEST_F(PrivacyLinksFileTest, ThePacksOwnLinksAreWebAddresses) {
  PrivacyLinks links;
  // Reads the game's real content folder, so a bad edit of the shipped links fails here.
  ASSERT_EQ(LoadPrivacyLinks(fs::path(BULWARK_CONTENT_DIR) / PrivacyLinksFile, links),
            std::nullopt);
  EXPECT_TRUE(IsWebAddress(links.PrivacyPolicyUrl));
  EXPECT_TRUE(IsWebAddress(links.TermsOfUseUrl));
}

struct BrokenLinksCase {
  const char* Name;
  const char* Text;
  const char* Message;  // after the file's path
};

class BrokenPrivacyLinksTest : public PrivacyLinksFileTest,
                               public ::testing::WithParamInterface<BrokenLinksCase> {};

// The links start out filled in, so the last check can tell whether a failed load touched them. In
// the Missing and Mistyped cases the file's own privacy address is valid, so a loader that stored
// fields as it read them would have replaced the kept one.
TEST_P(BrokenPrivacyLinksTest, IsRefusedWithTheFieldAndWhatWasExpected) {
  PrivacyLinks links{"https://kept.example/p", "https://kept.example/t"};
  std::optional<ContentError> error = Load(GetParam().Text, links);
  ASSERT_TRUE(error.has_value());
  // The full message is the file's path, a colon, then the field's own path and what was expected
  // there.
  EXPECT_EQ(error->Message(), (_folder / PrivacyLinksFile).string() + ": " + GetParam().Message);
  EXPECT_EQ(links.PrivacyPolicyUrl, "https://kept.example/p") << "nothing half-read is kept";
}

// In the Mistyped case both required fields are present and valid; the unknown third field is
// enough to refuse the file.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenPrivacyLinksTest,
    ::testing::Values(
        BrokenLinksCase{"NotAWebAddress",
                        R"({"PrivacyPolicyUrl": "file:///x", "TermsOfUseUrl": "https://a.b/t"})",
                        "/PrivacyPolicyUrl: expected an http or https address"},
        BrokenLinksCase{"Missing", R"({"PrivacyPolicyUrl": "https://a.b/p"})",
                        "/TermsOfUseUrl: expected a string, but the field is missing"},
        BrokenLinksCase{"Mistyped",
                        R"({"PrivacyPolicyUrl": "https://a.b/p", "TermsOfUseUrl": "https://a.b/t",
                            "TermsUrl": "https://a.b/t"})",
                        "/TermsUrl: expected only the fields PrivacyPolicyUrl, TermsOfUseUrl"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace bulwark
