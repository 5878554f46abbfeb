// The one-time privacy panel: shown until the player accepts it, with links to the privacy policy
// and the terms of use.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "frame/content_reader.h"
#include "platform/scene/scene_behaviour.h"

namespace bulwark {

class GameButton;
class GuiKit;
class OpacityGroup;
class Preferences;
class SceneObject;
class TweenManager;

// The two web addresses, kept in the content pack's privacy.json:
//   {"PrivacyPolicyUrl": "https://...", "TermsOfUseUrl": "https://..."}
struct PrivacyLinks {
  std::string PrivacyPolicyUrl;
  std::string TermsOfUseUrl;
};

inline constexpr const char* PrivacyLinksFile = "privacy.json";

// Reads and checks the links: both present and both http or https addresses.
std::optional<ContentError> LoadPrivacyLinks(const std::filesystem::path& file, PrivacyLinks& out);

// Opens a web address in the system's browser; true when it was handed over.
using UrlOpener = std::function<bool(const std::string& url)>;

// An http or https address with a host and nothing that could smuggle in a second argument or a
// command (no spaces, quotes or control characters).
bool IsWebAddress(std::string_view url);

class GdprPanel : public SceneBehaviour {
 public:
  // The preference that remembers the acceptance (> 0).
  static constexpr const char* PreferenceKey = "gdpr";
  static constexpr float FadeSeconds = 0.5f;
  static constexpr const char* AcceptButtonName = "GdprAcceptButton";
  static constexpr const char* PrivacyPolicyButtonName = "GdprPrivacyPolicyButton";
  static constexpr const char* TermsOfUseButtonName = "GdprTermsOfUseButton";

  TweenManager* Tweens = nullptr;
  OpacityGroup* Group = nullptr;
  GameButton* AcceptButton = nullptr;
  GameButton* PrivacyPolicyButton = nullptr;
  GameButton* TermsOfUseButton = nullptr;

  std::shared_ptr<SceneBehaviour> Clone() const override { return nullptr; }

  // Wires the buttons: accept hides the panel and stores the acceptance in `prefs` (may be null:
  // nothing is stored); the links open through `opener` (may be empty: nothing opens).
  void Initialize(Preferences* prefs, PrivacyLinks links, UrlOpener opener);
  // Shows the panel when the preference says it has not been accepted yet.
  void ShowIfNotAccepted();

  void Show();
  // Stores the acceptance at once, then fades out (unscaled) and deactivates.
  void Hide();
  bool IsShown() const { return _shown; }

  // Hands `url` to the opener when it is a web address; anything else is logged and refused.
  bool OpenAddress(const std::string& url) const;
  const PrivacyLinks& Links() const { return _links; }

 private:
  Preferences* _prefs = nullptr;
  PrivacyLinks _links;
  UrlOpener _opener;
  bool _shown = false;
};

// Builds the hidden panel under `root`: a dimmed screen that stops every tap, with a card holding
// the text, the two links and the accept button. Its buttons do not ask the tutorial.
GdprPanel& BuildGdprPanel(const GuiKit& kit, SceneObject& root);

}  // namespace bulwark
