// The talents window: the grid built once, its levels and texts read at every opening.
#include "ui/talents_window.h"

#include <string>

#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/buff_balances.h"
#include "frame/game.h"
#include "frame/game_configuration.h"
#include "frame/talent_balance.h"
#include "frame/text_format.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "town/game_service_talent.h"
#include "ui/game_button.h"
#include "ui/gui_kit.h"
#include "ui/strings.h"
#include "ui/talent_button.h"
#include "ui/town_window_parts.h"

namespace bulwark {

namespace {

namespace Place = GuiLayout::Talents;
// Builds the talents window and keeps its texts in step with the player's talents and points.
// Build creates the widgets and their listeners; Bind supplies the game that levels and points are
// read from, and Unbind takes it away. Opening refreshes the points, the description and the
// tiles, and the first time also schedules the choice of a talent. A tile press records the choice
// in _selectedTalent, and LevelUp spends on that choice through GameService and then rereads the
// state. Levels are not cached here, and the choice survives closing and rebinding.
constexpr int GridColumns = Place::GridColumns;
constexpr float TileSize = Place::TileSize;
constexpr float TileSpacing = Place::TileSpacing;
constexpr glm::vec4 TalentPointColor = Place::PointColor;

}  // namespace

void TalentsWindow::Build(const GuiKit& kit, SceneObject& frame) {
  _scheduler = kit.Services().Scheduler;
  if (Label* title = FrameTitle(frame)) title->Value = Strings::GetDefault("talents/title");
  PointsAvailable = &MakeLabel(frame, "TalentsWindowPoints", "", Place::PointsFont,
                               Place::Points.Layout(), true);
  PointsAvailable->Color = TalentPointColor;

  // Rounds up so that a partly filled last row counts: 10 talents in 4 columns would give (10 + 3)
  // / 4 = 3 rows.
  const int rows = (static_cast<int>(AllTalentTypes.size()) + GridColumns - 1) / GridColumns;
  // The position is that of the grid's centre, so half its height is added to GridTop to keep the
  // top edge in place however many rows there are.
  std::shared_ptr<SceneObject> grid =
      Element(frame, "TalentsWindowGrid",
              Anchored(GuiLayout::Top, glm::vec2(0.0f, -Place::GridTop - TileSpacing * rows * 0.5f),
                       glm::vec2(TileSpacing * GridColumns, TileSpacing * rows)));
  Grid = grid.get();
  // First under the grid, so it is drawn behind the tiles it frames.
  std::shared_ptr<SceneObject> selection =
      Element(*grid, "TalentsWindowSelection",
              Anchored(GuiLayout::Centre, glm::vec2(0.0f),
                       glm::vec2(TileSize + Place::SelectionMargin)));
  Fill(*selection, GuiPalette::Action, false, Place::SelectionCorner);
  SelectionFrame = selection.get();
  selection->SetActive(false);
  for (size_t i = 0; i < AllTalentTypes.size(); ++i) {
    const int column = static_cast<int>(i) % GridColumns;
    const int row = static_cast<int>(i) / GridColumns;
    // Offsets run from the grid's centre, with y pointing up. In 4 columns, column 0 lies 1.5
    // spacings to the left and column 3 as far to the right; of 3 rows, row 0 lies one spacing up
    // and row 2 one down.
    const glm::vec2 position(TileSpacing * (column - (GridColumns - 1) * 0.5f),
                             TileSpacing * ((rows - 1) * 0.5f - row));
    TalentButton::Make(kit, *grid, AllTalentTypes[i], position, TileSize);
  }
  for (GameButton* button : grid->GetBehavioursInChildren<GameButton>(true)) {
    // The listener captures the window and the button as plain pointers, so both must outlive it.
    button->OnClick.AddListener([this, button] { OnTalentClicked(*button); });
  }

  SceneObject& info = MakeCard(frame, "TalentsWindowInfo", Place::InfoPosition, Place::InfoSize);
  TalentTitle = &MakeLabel(info, "TalentsWindowTalentTitle", "", Place::InfoTitleFont,
                           Place::InfoTitle.Layout(), true);
  TalentDescription = &MakeLabel(info, "TalentsWindowTalentDescription", "", Place::InfoTextFont,
                                 Place::InfoText.Layout());
  BoostAmount =
      &MakeLabel(info, "TalentsWindowBoost", "", Place::BoostFont, Place::Boost.Layout(), true);
  BoostAmount->Color = TownWindowColors::Green;

  LevelUpButton =
      &kit.Button(frame, "TalentsWindowLevelUpButton", "", Place::Learn, GuiPalette::Action);
  SceneObject& learn = *LevelUpButton->Object();
  LevelUpText = &MakeLabel(learn, "TalentsWindowLevelUpCaption",
                           Strings::GetDefault("talents/learn"), Place::LearnFont,
                           Place::LearnCaption.Layout(), true);
  Label& cost = MakePriceRow(learn, "TalentsWindowLevelUpPrice", TalentPointColor,
                             Place::LearnPricePosition, Place::LearnPriceWidth,
                             Place::LearnPriceFont);
  // A learn costs one talent point, whatever the talent.
  constexpr int32_t PointsPerLearn = 1;
  // This only labels the button. The constant is not passed to GameService::UpgradeTalent, so
  // changing it does not change what a learn costs.
  cost.Value = std::to_string(PointsPerLearn);
  LevelUpButton->OnClick.AddListener([this] { LevelUp(); });
  // Nothing is chosen yet; OnTalentClicked brings the button up with the first choice.
  learn.SetActive(false);
}

void TalentsWindow::Bind(Game& game) {
  _game = &game;
}

// The delayed first choice is dropped together with the game it would have described. Until the
// next Bind, levels and points read as if the player had none.
void TalentsWindow::Unbind() {
  _pending.Clear();
  _game = nullptr;
}

// Searches the grid at each call instead of keeping a list; before Build the result is empty.
std::vector<TalentButton*> TalentsWindow::Buttons() const {
  return Grid != nullptr ? Grid->GetBehavioursInChildren<TalentButton>(true)
                         : std::vector<TalentButton*>{};
}

// Returns a copy. Without a game, a living singleton entity or a Talents component it gives
// default talents, so callers need no checks of their own.
Talents TalentsWindow::CurrentTalents() const {
  if (_game == nullptr) return {};
  World& world = _game->GetWorld();
  if (!world.IsAlive(_game->SingletonEntity)) return {};
  const Talents* talents = world.TryGet<Talents>(_game->SingletonEntity);
  return talents != nullptr ? *talents : Talents{};
}

void TalentsWindow::OnOpen() {
  UpdatePoints();
  if (_selectedTalent) {
    ShowDescription(*_selectedTalent);
  } else {
    if (TalentDescription != nullptr)
      TalentDescription->Value = Strings::GetDefault("talents/select_talent");
    // Title and boost have nothing to show without a choice; ShowDescription switches them back
    // on.
    if (TalentTitle != nullptr) TalentTitle->Object()->SetActive(false);
    if (BoostAmount != nullptr) BoostAmount->Object()->SetActive(false);
  }
  // Has to come last: on the first opening it sets _selectedTalent, and run earlier it would make
  // the test above skip the prompt to select a talent.
  UpdateButtons();
}

void TalentsWindow::UpdatePoints() {
  if (PointsAvailable == nullptr) return;
  int64_t points = 0;
  if (_game != nullptr && _game->ResourceSystem != nullptr)
    points = _game->ResourceSystem->GetResource(ResourceIds::TalentPoint).Amount;
  // The number follows the term directly, so any space or colon between them has to be part of the
  // term's text.
  PointsAvailable->Value = Strings::GetDefault("points_available") + std::to_string(points);
}

void TalentsWindow::UpdateButtons() {
  const Talents talents = CurrentTalents();
  const std::vector<TalentButton*> buttons = Buttons();
  for (TalentButton* button : buttons)
    button->Refresh(talents.GetLevel(button->Talent));
  // Once a talent is chosen, later openings and LevelUp only refresh the levels.
  if (_selectedTalent || buttons.empty()) return;
  // The first opening chooses the first talent, a moment after the window has come up.
  TalentButton* first = buttons.front();
  // Recorded now rather than at the delayed click, so a refresh during the delay does not schedule
  // a second one.
  _selectedTalent = first->Talent;
  GameButton* press = first->Object()->GetBehaviour<GameButton>();
  if (press == nullptr) return;
  std::weak_ptr<TalentsWindow> self = WeakRef(this);
  // Holds the window weakly and tests IsOpen, because the window may be closed or gone when the
  // delay ends. The tile's button is a plain pointer, touched only after both tests.
  auto click = [self, press] {
    if (std::shared_ptr<TalentsWindow> window = self.lock()) {
      if (window->IsOpen()) window->OnTalentClicked(*press);
    }
  };
  if (_scheduler == nullptr) {
    click();
    return;
  }
  // Kept in _pending so that Unbind can drop it.
  _pending.Add(_scheduler->After(FirstSelectionSeconds, click));
}

void TalentsWindow::OnTalentClicked(GameButton& button) {
  SceneObject* tile = button.Object();
  if (tile == nullptr) return;
  if (SelectionFrame != nullptr && SelectionFrame->Layout && tile->Layout) {
    // The frame and the tiles are children of the same grid and both anchored at its centre, so
    // the position carries over unchanged.
    SelectionFrame->Layout->AnchoredPosition = tile->Layout->AnchoredPosition;
    SelectionFrame->SetActive(true);
  }
  if (LevelUpButton != nullptr) LevelUpButton->Object()->SetActive(true);
  // A button without a TalentButton still gets the frame, but the choice and the description stay
  // as they were.
  if (const TalentButton* talent = tile->GetBehaviour<TalentButton>()) {
    _selectedTalent = talent->Talent;
    ShowDescription(talent->Talent);
  }
}

void TalentsWindow::ShowDescription(TalentType talent) {
  // One key serves two terms: if ToString gives "BonusGold", the description is
  // "talents/bonusgold" and the title "talents/bonusgold_title". A missing term shows its key.
  const std::string key = "talents/" + Strings::ToLower(ToString(talent));
  if (TalentDescription != nullptr) TalentDescription->Value = Strings::GetDefault(key);
  if (TalentTitle != nullptr) {
    TalentTitle->Value = Strings::GetDefault(key + "_title");
    TalentTitle->Object()->SetActive(true);
  }
  if (BoostAmount == nullptr) return;
  float next = 0.0f;
  if (_game != nullptr) {
    next = TalentsHelper::GetNextTalentValue(
        _game->gameConfiguration.BalanceContainer.TalentsBalance, CurrentTalents(), talent);
  }
  // Only a gain above zero gets a plus; without a game the amount stays 0 and is shown without
  // one.
  std::string boost = next > 0.0f ? WithPlusSign(FormatOneDecimal(next)) : FormatOneDecimal(next);
  boost += "%";
  BoostAmount->Value = std::move(boost);
  BoostAmount->Object()->SetActive(true);
}

void TalentsWindow::LevelUp() {
  if (!_selectedTalent) {
    if (_game != nullptr && _game->SceneData.Gui != nullptr)
      _game->SceneData.Gui->ShowCommonMessage(Text{"talents/select_talent", {}}, SelectHintSeconds);
    return;
  }
  // The service shows its own message when no point is left.
  if (_game == nullptr) return;
  // On false nothing is repainted, as the levels and points shown still apply.
  if (!GameService::UpgradeTalent(GameService::PurchaseOf(*_game), _game->SingletonEntity,
                                  *_selectedTalent)) {
    return;
  }
  // A learn changes the tile's level, the gain of the level after it and the points left, so all
  // three are read afresh.
  UpdateButtons();
  ShowDescription(*_selectedTalent);
  UpdatePoints();
}

}  // namespace bulwark
