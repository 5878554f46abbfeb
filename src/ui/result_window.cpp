// The result window's rows and buttons.
#include "ui/result_window.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "frame/text_format.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "ui/drop_profit.h"
#include "ui/game_button.h"
#include "ui/gui_kit.h"
#include "ui/icon_ids.h"
#include "ui/strings.h"

namespace bulwark {

namespace {

namespace Place = GuiLayout::Results;

std::string OutcomeTerm(BattleEndType type) {
  switch (type) {
    case BattleEndType::Win:
      return Strings::GetDefault("victory");
    case BattleEndType::Lose:
      return Strings::GetDefault("defeat");
    case BattleEndType::Cancel:
      return Strings::GetDefault("result_cancel");
  }
  // Reached only for a value outside the three cases; the title then ends after its separator.
  return "";
}

}  // namespace

// Drops the fraction and splits whole seconds into minutes and two-digit seconds: 605.9 becomes
// 605, shown as "10:05". Minutes do not roll over into hours, so 3700 gives "61:40". Zero,
// negative, infinite and NaN input all give "0:00".
std::string ResultWindow::FormatDuration(float seconds) {
  const int64_t whole =
      std::isfinite(seconds) && seconds > 0.0f ? static_cast<int64_t>(std::floor(seconds)) : 0;
  return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

// Counts letters but cuts by bytes, taking the name as UTF-8: `end` is a byte offset, `letters`
// the number of characters passed. A name shorter than the limit comes back whole, an empty one
// empty.
std::string ResultWindow::ShortName(const std::string& name) {
  size_t end = 0;
  size_t letters = 0;
  while (end < name.size() && letters < NameLetters) {
    ++end;
    // Bytes after the first of a UTF-8 character have the top bits 10, which the mask 0xC0 turns
    // into 0x80. For "é" (C3 A9) the step above takes C3 and this loop takes A9, so two bytes
    // count as one letter.
    while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
      ++end;
    ++letters;
  }
  return name.substr(0, end);
}

// Creates the parts once and leaves the figures blank or zero; Fill only changes what stands here.
// Chips and rows are appended to _paid and _rows, so a second call would leave the old entries in
// front of the new ones.
void ResultWindow::Build(const GuiKit& kit, SceneObject& frame) {
  // High on the screen, so the advert offer that may follow a battle fits below it; and no
  // backdrop: the screen around it stays in use, and the play button starts the next battle.
  frame.Layout =
      Anchored(GuiLayout::Top, glm::vec2(0.0f, -Place::FrameTop - Place::FrameSize.y * 0.5f),
               Place::FrameSize);
  frame.Layout->FitSize = glm::vec2(Place::FitWidth, 0.0f);
  if (SceneObject* root = frame.Parent()) {
    if (Image* backdrop = root->GetBehaviour<Image>()) {
      // Both are needed: zero alpha only makes the backdrop invisible, while RaycastTarget keeps
      // it from catching taps meant for the screen behind.
      backdrop->Color.a = 0.0f;
      backdrop->RaycastTarget = false;
    }
  }
  if (SceneObject* title = frame.FindChild("ResultWindowTitle")) {
    title->Layout = Place::Title.Layout();
    Title = title->GetBehaviour<Label>();
    if (Title != nullptr) Title->FontSize = Place::TitleFont;
  }

  // The time and the kills share a line.
  Duration = &MakeLabel(frame, "ResultDuration", "", Place::FigureFont, Place::Duration.Layout());
  Duration->Color = GuiPalette::MutedText;
  Kills = &MakeLabel(frame, "ResultKills", "", Place::FigureFont, Place::Kills.Layout());
  Kills->Color = GuiPalette::MutedText;
  // Each figure with its icon before it.
  MakeIcon(frame, "ResultDurationIcon", std::string(IconIds::ResultTime),
           Place::DurationIcon.Layout());
  MakeIcon(frame, "ResultKillsIcon", std::string(IconIds::ResultKills), Place::KillsIcon.Layout());

  // One chip per resource a battle pays: its coin (the resource's colour and symbol) and "+N".
  size_t index = 0;
  // Fill walks the same list and finds each chip by its position, so the chips must be appended in
  // this order. ChipX needs a position for every resource in the list.
  for (const char* id : BattlePaidResources) {
    const std::string name = std::string("ResultPaid") + id;
    std::shared_ptr<SceneObject> chip =
        Element(frame, name, Place::Chip.Moved(glm::vec2(Place::ChipX[index], 0.0f)).Layout());
    bulwark::Fill(*chip, GuiPalette::Card, false, Place::ChipCorner);
    MakeGlyphIcon(*chip, name + "Icon", IconIds::ResourceIcon(id), Place::ChipCoin.Layout(),
                  ResourceColor(std::string_view(id)), ResourceGlyph(id), Place::ChipGlyphFont);
    Label& amount = MakeLabel(*chip, name + "Amount", "+0", Place::ChipFont,
                              Place::ChipAmount.Layout(), true);
    amount.MinFontSize = Place::ChipMinFont;
    _paid.push_back(PaidChip{chip.get(), &amount});
    ++index;
  }

  std::shared_ptr<SceneObject> best = Element(frame, "ResultBestEarnings", Place::Best.Layout());
  bulwark::Fill(*best,
                glm::vec4(GuiPalette::Soft.r, GuiPalette::Soft.g, GuiPalette::Soft.b,
                          Place::BestAlpha),
                false, Place::BestCorner);
  MakeLabel(*best, "ResultBestEarningsText", Strings::GetDefault("result_best_earnings"),
            Place::BestFont, Stretched(), true)
      .Color = GuiPalette::Soft;
  BestEarnings = best.get();

  // All the rows are made up front and hidden, row i lying i steps below the first. Fill then
  // shows as many as there are fighters, without creating objects.
  for (size_t i = 0; i < MaxDamageRows; ++i) {
    const std::string name = "ResultDamageRow" + std::to_string(i);
    std::shared_ptr<SceneObject> row = Element(
        frame, name,
        Place::FirstRow.Moved(glm::vec2(0.0f, -Place::RowStep * static_cast<float>(i))).Layout());
    DamageRow entry;
    entry.Object = row.get();
    entry.Name = &MakeLabel(*row, name + "Name", "", Place::RowFont, Place::RowName.Layout());
    entry.Name->Alignment = TextAlignment::MiddleLeft;
    std::shared_ptr<SceneObject> track = Element(*row, name + "Track", Place::RowTrack.Layout());
    bulwark::Fill(*track, GuiPalette::Track, false, Place::RowTrackCorner);
    // The bar is stretched over its track, so its fill amount reads directly as a part of the
    // track's length.
    std::shared_ptr<SceneObject> bar = Element(*track, name + "Bar", Stretched());
    entry.Bar = &bulwark::Fill(*bar, GuiPalette::Action, false, Place::RowTrackCorner);
    entry.Bar->SetFillAmount(0.0f);
    entry.Value = &MakeLabel(*row, name + "Value", "", Place::RowFont, Place::RowValue.Layout());
    entry.Value->Alignment = TextAlignment::MiddleRight;
    entry.Value->MinFontSize = Place::RowMinFont;
    row->SetActive(false);
    _rows.push_back(entry);
  }

  ContinueButton = &kit.Button(frame, "ResultContinueButton", Strings::GetDefault("continue"),
                               Place::Continue, GuiPalette::Action);
  ReplayButton = &kit.Button(frame, "ResultReplayButton", Strings::GetDefault("button_replay"),
                             Place::Replay, GuiPalette::Secondary);
  // The listeners hold a weak pointer, so a button does not keep the window alive, and a press
  // after the window is gone does nothing instead of using a dangling `this`. The window must
  // already be owned by a shared_ptr here, or the lock would fail on every press.
  std::weak_ptr<SceneBehaviour> self = weak_from_this();
  ContinueButton->OnClick.AddListener([this, self] {
    if (self.lock()) Close();
  });
  ReplayButton->OnClick.AddListener([this, self] {
    if (!self.lock()) return;
    // The window is closed before the replay starts. Replay is looked up at the press, so it may
    // be assigned after Build.
    Close();
    if (Replay) Replay();
  });
}

// Can be called again for each new battle, as it overwrites every figure. The null and size checks
// let it run before Build as well, when it only stores the result for Shown.
void ResultWindow::Fill(const BattleResult& result) {
  _result = result;
  if (Title != nullptr) {
    Title->Value = Strings::GetDefault("wave") + " " + std::to_string(result.Wave) + " \u00B7 " +
                   OutcomeTerm(result.Result);
  }
  if (Duration != nullptr)
    Duration->Value = Strings::Get(Text{"result_duration", {FormatDuration(result.Duration)}});
  size_t index = 0;
  for (const char* id : BattlePaidResources) {
    // A resource the battle did not pay has no entry and counts as zero; its chip stays in place,
    // so the line of chips keeps its layout.
    const auto paid = result.Paid.find(id);
    const int64_t amount = paid != result.Paid.end() ? paid->second : 0;
    if (index < _paid.size() && _paid[index].Amount != nullptr)
      _paid[index].Amount->Value = WithPlusSign(Strings::Amount(amount));
    ++index;
  }
  if (BestEarnings != nullptr) BestEarnings->SetActive(result.BestEarnings);

  // The entries are copied into a vector because they are sorted by damage, not by source. The
  // stable sort keeps fighters with equal damage in the order they had in the result.
  std::vector<std::pair<std::string, FighterDamage>> fighters(result.Damage.begin(),
                                                              result.Damage.end());
  std::stable_sort(fighters.begin(), fighters.end(),
                   [](const auto& a, const auto& b) { return a.second.Damage > b.second.Damage; });
  // Walks the rows, not the fighters, so that rows left over from an earlier battle are hidden
  // again. With two fighters, rows 0 and 1 show and 2 to 5 go dark; with eight, the two with the
  // least damage are left out.
  for (size_t i = 0; i < _rows.size(); ++i) {
    DamageRow& row = _rows[i];
    const bool shown = i < fighters.size();
    row.Object->SetActive(shown);
    if (!shown) continue;
    const auto& [source, fighter] = fighters[i];
    // Named after its fighter, so a script finds the row of a hero.
    row.Object->SetName("ResultDamage_" + source);
    row.Name->Value = ShortName(source);
    row.Bar->SetFillAmount(fighter.Share);
    // Converting an infinite or NaN value to an integer is undefined, so such damage shows as
    // zero.
    const int64_t damage =
        std::isfinite(fighter.Damage) ? static_cast<int64_t>(std::floor(fighter.Damage)) : 0;
    // Share is a fraction of one, used as it is for the bar and times 100 for the text: 0.256
    // shows as "26%". Each row rounds by itself, so three equal shares read 33% each and add up to
    // 99.
    row.Value->Value =
        Strings::Amount(damage) + " \u00B7 " + fmt::format("{:.0f}%", fighter.Share * 100.0f);
  }
  if (Kills != nullptr)
    Kills->Value = Strings::Get(Text{"result_kills", {std::to_string(result.Kills)}});
  // Whether replay is offered is decided at each Fill, so Replay has to be set before it for the
  // button to appear.
  if (ReplayButton != nullptr && ReplayButton->Object() != nullptr)
    ReplayButton->Object()->SetActive(static_cast<bool>(Replay));
}

}  // namespace bulwark
