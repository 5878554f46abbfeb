// The privacy panel, its links and the check that keeps anything but a web address away from the
// system's opener.
#include "ui/gdpr_panel.h"

#include <cctype>
#include <utility>

#include "platform/log/log.h"
#include "platform/scene/scene_object.h"
#include "platform/storage/preferences.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/gui_tweens.h"
#include "platform/ui/label.h"
#include "platform/ui/opacity_group.h"
#include "ui/game_button.h"
#include "ui/gui_kit.h"
#include "ui/strings.h"

namespace bulwark {

namespace {

// Asks for the player's acceptance once and opens the two legal links. LoadPrivacyLinks reads the
// addresses, BuildGdprPanel creates the hidden panel, Initialize wires its buttons, and
// ShowIfNotAccepted then decides from the stored preference whether it appears. Accepting goes
// through Hide, which stores the answer and fades the panel out. IsWebAddress is applied both when
// the links are loaded and when one is opened. It compares schemes through this helper, which
// lowers only the text, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool IsWebAddress(std::string_view url) {
  std::string_view rest;
  if (StartsWithNoCase(url, "https://")) {
    rest = url.substr(8);
  } else if (StartsWithNoCase(url, "http://")) {
    rest = url.substr(7);
  } else {
    return false;
  }
  // The whole address is checked, path and query included. The unsigned byte matters: where char
  // is signed, a byte above 0x7F would be negative, count as a control character and be refused.
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F || c == '"' || c == '\'' || c == '\\' || c == '`' ||
        c == '<' || c == '>') {
      return false;
    }
  }
  // A host: something before the first slash, question mark or fragment that is not just a port.
  const size_t end = rest.find_first_of("/?#");
  // Without a slash, question mark or fragment, end is npos and the host is all of the rest.
  const std::string_view host = rest.substr(0, end);
  return !host.empty() && host.front() != ':' && host.front() != '@';
}

// Returns the error, or nullopt on success. A file that cannot be read returns early; syntax
// errors and bad fields are gathered by the reader and returned after the parse.
std::optional<ContentError> LoadPrivacyLinks(const std::filesystem::path& file, PrivacyLinks& out) {
  std::optional<ContentError> error;
  std::optional<std::string> text = ContentReader::ReadFile(file, error);
  if (!text) return error;
  ContentReader reader(file.string());
  PrivacyLinks links;
  if (reader.Parse(*text)) {
    reader.Root().ReadObject([&](ContentObject& object) {
      auto address = [&](std::string_view key, std::string& into) {
        ContentValue value = object.Field(key);
        // Fails only a value that was read: a field that could not be read is left to the error of
        // Read itself.
        if (value.Read(into) && !IsWebAddress(into)) value.Fail("an http or https address");
      };
      address("PrivacyPolicyUrl", links.PrivacyPolicyUrl);
      address("TermsOfUseUrl", links.TermsOfUseUrl);
    });
  }
  if (!reader.Ok()) return reader.Error();
  // Reached only when both links passed, so a failed load leaves the caller's links as they were.
  out = std::move(links);
  return std::nullopt;
}

// Can be called again: each button's old listeners are removed first. A button that is null is
// skipped, so a panel may lack any of the three.
void GdprPanel::Initialize(Preferences* prefs, PrivacyLinks links, UrlOpener opener) {
  _prefs = prefs;
  _links = std::move(links);
  _opener = std::move(opener);
  std::weak_ptr<SceneBehaviour> self = weak_from_this();
  auto wire = [&](GameButton* button, std::function<void()> action) {
    if (button == nullptr) return;
    button->OnClick.RemoveAllListeners();
    // The actions capture a bare this; the weak reference is checked first because a button's
    // listener may outlive the panel.
    button->OnClick.AddListener([self, action = std::move(action)] {
      if (self.lock() != nullptr) action();
    });
  };
  wire(AcceptButton, [this] { Hide(); });
  wire(PrivacyPolicyButton, [this] { OpenAddress(_links.PrivacyPolicyUrl); });
  wire(TermsOfUseButton, [this] { OpenAddress(_links.TermsOfUseUrl); });
}

void GdprPanel::ShowIfNotAccepted() {
  // Without preferences nothing can be remembered, so the panel is shown on every call.
  if (_prefs == nullptr || _prefs->GetInt(PreferenceKey, 0) <= 0) Show();
}

void GdprPanel::Show() {
  SceneObject* object = Object();
  if (object == nullptr) return;
  // A fade left running from Hide would end by deactivating the panel that is being shown here.
  if (Tweens != nullptr && Group != nullptr) Tweens->KillAll(Group);
  _shown = true;
  if (Group != nullptr) Group->Alpha = 0.0f;
  object->SetActive(true);
  if (Group != nullptr) {
    Group->Interactable = true;
    Group->BlocksRaycasts = true;
    Group->Alpha = 1.0f;
  }
}

void GdprPanel::Hide() {
  // Only the first call after a Show counts, so a second press on accept neither stores again nor
  // restarts the fade. Hiding a panel that was never shown stores no acceptance.
  if (!_shown) return;
  _shown = false;
  // Stored before the fade: a game closed during it does not ask again.
  if (_prefs != nullptr) _prefs->SetInt(PreferenceKey, 1);
  SceneObject* object = Object();
  if (object == nullptr) return;
  // The fade needs both the group and the tweens; lacking either, the panel disappears at once.
  if (Group == nullptr || Tweens == nullptr) {
    object->SetActive(false);
    return;
  }
  // Accepted is accepted: the fading panel neither reacts nor swallows the player's next tap.
  Group->Interactable = false;
  Group->BlocksRaycasts = false;
  Tweens->KillAll(Group);
  // The scene object can be destroyed during the half-second fade, so its end must not rely on it.
  // Unscaled time lets the fade finish even while the game is slowed or paused.
  std::weak_ptr<SceneObject> weak = object->weak_from_this();
  TweenAlpha(*Tweens, *Group, 0.0f, FadeSeconds)
      .SetEase(Ease::OutSine)
      .SetUpdate(TimeBase::Unscaled)
      .OnComplete([weak] {
        if (auto panel = weak.lock()) panel->SetActive(false);
      });
}

// Checks the address again because Initialize takes links from any caller, not only from
// LoadPrivacyLinks. False means the address was refused, there is no opener, or the opener failed;
// each case is logged differently.
bool GdprPanel::OpenAddress(const std::string& url) const {
  if (!IsWebAddress(url)) {
    Log::Engine().error("Refused to open \"{}\": only http and https addresses are opened", url);
    return false;
  }
  if (!_opener) {
    Log::Engine().info("No web browser here to open {}", url);
    return false;
  }
  const bool opened = _opener(url);
  if (!opened) Log::Engine().warn("The web browser could not open {}", url);
  return opened;
}

// Only builds and connects the parts: the buttons get their actions from Initialize, which the
// caller must run before showing the panel.
GdprPanel& BuildGdprPanel(const GuiKit& kit, SceneObject& root) {
  std::shared_ptr<SceneObject> object = Element(root, "GdprPanel", Stretched());
  Fill(*object, glm::vec4(0.0f, 0.0f, 0.0f, 0.7f), true, 0.0f);
  OpacityGroup& group = object->AddBehaviour<OpacityGroup>();
  GdprPanel& panel = object->AddBehaviour<GdprPanel>();
  panel.Tweens = kit.Services().Tweens;
  panel.Group = &group;

  std::shared_ptr<SceneObject> card =
      Element(*object, "GdprCard", Anchored(glm::vec2(0.5f), glm::vec2(0, 0), glm::vec2(480, 500)));
  Fill(*card, GuiPalette::Window, true, 28.0f);
  MakeLabel(*card, "GdprTitle", Strings::GetDefault("gdpr_title"), 32.0f,
            Anchored(glm::vec2(0.5f, 1.0f), glm::vec2(0, -52), glm::vec2(420, 50)), true);
  Label& text = MakeLabel(*card, "GdprText", Strings::GetDefault("gdpr_text"), 22.0f,
                          Anchored(glm::vec2(0.5f, 1.0f), glm::vec2(0, -176), glm::vec2(420, 170)));
  text.Color = GuiPalette::MutedText;

  // The links are plain buttons: the tutorial has no say over them.
  auto button = [&](const char* name, const std::string& caption, glm::vec2 position,
                    glm::vec2 size, glm::vec4 color) -> GameButton& {
    GameButton& made =
        kit.Button(*card, name, caption, glm::vec2(0.5f, 0.0f), position, size, color);
    // Cleared after the kit has made the button, so that a tutorial step restricting taps cannot
    // keep the player from accepting or reading the terms.
    made.TapGate = nullptr;
    return made;
  };
  panel.PrivacyPolicyButton =
      &button(GdprPanel::PrivacyPolicyButtonName, Strings::GetDefault("gdpr_privacy_policy"),
              glm::vec2(-108, 160), glm::vec2(204, 60), GuiPalette::Secondary);
  panel.TermsOfUseButton =
      &button(GdprPanel::TermsOfUseButtonName, Strings::GetDefault("gdpr_terms_of_use"),
              glm::vec2(108, 160), glm::vec2(204, 60), GuiPalette::Secondary);
  panel.AcceptButton = &button(GdprPanel::AcceptButtonName, Strings::GetDefault("gdpr_accept"),
                               glm::vec2(0, 66), glm::vec2(300, 80), GuiPalette::Positive);

  // Starts inactive, matching _shown being false; Show activates it.
  object->SetActive(false);
  return panel;
}

}  // namespace bulwark
