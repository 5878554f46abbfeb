// Building a running game from the command line's options.
#include "app/game_session.h"

#include "debug/cheat_tools.h"
#include "ui/languages.h"
#include "ui/strings.h"
#include "ui/term_table.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "abilities/ability_content_loader.h"
#include "app/content_locator.h"
#include "app/content_references.h"
#include "app/tutorial_tap_gate.h"
#include "battle/battle_behaviours.h"
#include "battle/battle_components.h"
#include "battle/battle_content_loader.h"
#include "battle/bullet_blueprint_loader.h"
#include "battle/gun_reload_sounds.h"
#include "battle/tower_fire_events.h"
#include "battle/unit_blueprint.h"
#include "debug/cheat_panel.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/components.h"
#include "frame/content_loader.h"
#include "frame/scene_loader.h"
#include "frame/singleton_components.h"
#include "frame/talents.h"
#include "platform/audio/builtin_clips.h"
#include "platform/log/log.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/services/analytics_log.h"
#include "platform/storage/storage.h"
#include "town/background_turret_upgrade_system.h"
#include "town/game_service.h"
#include "town/pub_meta_system.h"
#include "town/restorable_buildings_system.h"
#include "town/restore_bubble_gui.h"
#include "town/tower_blueprint_loader.h"
#include "town/tower_slot.h"
#include "town/town_behaviours.h"
#include "town/town_components.h"
#include "tutorial/tutorial_system.h"
#include "ui/main_screen_game.h"
#include "ui/resource_counters.h"
#include "ui/resource_notifier.h"
#include "ui/settings_panel.h"

namespace bulwark {

namespace {

// What a routed tap reached, as the console reports it.
TapResult FromGuiTap(const GuiTapResult& tap) {
  // No layer means that neither the GUI nor the scene took the tap, which is reported with a
  // reason. Otherwise the result carries the name of what was hit; a refusal is added later by
  // WithRefusal.
  if (tap.Layer == PointerLayer::None) return {false, "", "nothing there takes a tap", ""};
  return {true, tap.Name, "", ""};
}

// The centre of a GUI element in GUI units from the root's bottom left, as the bubble lays
// itself out.
glm::vec2 GuiCentre(const SceneObject& object, const glm::vec2& guiSize) {
  // Takes the middle of the anchors as a fraction of the whole GUI, adds the offset, then moves
  // from the pivot to the centre. With anchors at 0.5, a 540x960 GUI, an offset of (10, 20), a
  // pivot of (0.5, 0) and a size of (100, 40), that is (270, 480) + (10, 20) + (0, 20) = (280,
  // 520). An object without a layout is treated as having a default one.
  const RectLayout layout = object.Layout.value_or(RectLayout{});
  const glm::vec2 anchor = (layout.AnchorMin + layout.AnchorMax) * 0.5f * guiSize;
  return anchor + layout.AnchoredPosition + (glm::vec2(0.5f) - layout.Pivot) * layout.Size;
}

// The battle's share of the pack, read once the views exist: the bullets (which name views),
// the units (which name views and bullets), the waves (which name units) and the spells (which
// name units and bullets), each checked against what it names; the towers, read before the
// views, get their bullets here too.
std::optional<ContentError> LoadBattleContent(const std::filesystem::path& folder,
                                              const ViewLibrary& views,
                                              BlueprintDictionary& blueprints,
                                              GameConfiguration& configuration,
                                              AbilityCatalogue& abilities) {
  // Each step returns its error at once, so the next one can count on everything before it having
  // been read and resolved. An empty result means success. Changing the order would make a file be
  // checked against names that are not loaded yet.
  if (auto error = LoadBulletBlueprints(folder, &views, blueprints)) return error;
  if (auto error = ResolveTowerBullets(folder, blueprints)) return error;
  if (auto error = CheckTowerFireEvents(views, blueprints)) return error;
  if (auto error = LoadUnitBlueprints(folder, &views, blueprints)) return error;
  if (auto error = ResolveUnitBullets(folder, blueprints)) return error;
  if (auto error = LoadWaves(folder, blueprints, configuration)) return error;
  if (auto error = LoadAbilityBalances(folder, blueprints, abilities)) return error;
  if (auto error = ResolveAbilityBullets(folder, blueprints, abilities)) return error;
  return CheckTowerAbilities(folder, blueprints, abilities);
}

// The latest battle's outcome as the console reports it.
nlohmann::ordered_json BattleResultJson(const BattleResult& result) {
  nlohmann::ordered_json json;
  json["wave"] = result.Wave;
  json["result"] = std::string(ToString(result.Result));
  json["replay"] = result.IsReplay;
  json["duration"] = result.Duration;
  nlohmann::ordered_json paid = nlohmann::ordered_json::object();
  // Walks the fixed list of paid resources instead of what was actually paid, so the report has
  // the same keys every time, with 0 for a resource that brought nothing.
  for (const char* id : BattlePaidResources) {
    const auto amount = result.Paid.find(id);
    paid[id] = amount != result.Paid.end() ? amount->second : 0;
  }
  json["paid"] = std::move(paid);
  json["bestEarnings"] = result.BestEarnings;
  nlohmann::ordered_json damage = nlohmann::ordered_json::object();
  for (const auto& [source, fighter] : result.Damage)
    damage[source] = {{"damage", fighter.Damage}, {"share", fighter.Share}};
  json["damage"] = std::move(damage);
  json["kills"] = result.Kills;
  return json;
}

}  // namespace

// Builds the session from the bottom up: folder and lock, content, platform services, GUI, game,
// then the links between them. A failure returns null with a message and a code: 1 when the data
// folder or another running game stands in the way, 2 when the content or an option is wrong. The
// unfinished session is then destroyed, so the destructor has to cope with one that stopped at any
// of these points.
std::unique_ptr<GameSession> GameSession::Create(const SessionOptions& options,
                                                 SessionError* error) {
  auto fail = [&](std::string message, int code) -> std::unique_ptr<GameSession> {
    if (error != nullptr) *error = SessionError{std::move(message), code};
    return nullptr;
  };

  std::unique_ptr<GameSession> session(new GameSession());

  // The log is written into this folder, so the folder comes first. What fails before Log::Init
  // reaches the caller only through the returned error.
  session->_dataFolder = ResolveDataFolder(options.DataDir);
  std::string folderError;
  if (!EnsureFolder(session->_dataFolder, &folderError)) {
    return fail("cannot use the data folder " + session->_dataFolder.string() + ": " + folderError,
                1);
  }
  // One game per data folder: a second one would write over the first one's saves.
  if (!session->_lock.TryLock(session->_dataFolder, &folderError)) return fail(folderError, 1);
  LogOptions logOptions;
  logOptions.Folder = session->_dataFolder;
  logOptions.ToStderr = options.LogToStderr;
  Log::Init(logOptions);
  // Writes cut short by a kill leave their temporary files; with the folder locked none of
  // them can belong to a running writer.
  if (int removed = RemoveStaleTemporaries(session->_dataFolder, AtomicallyWrittenFiles())) {
    Log::Engine().info("Removed {} temporary files of writes cut short", removed);
  }

  // A folder given on the command line is taken as it is, without a search; if it is wrong,
  // loading the configuration below reports it.
  if (options.ContentDir) {
    session->_contentFolder = *options.ContentDir;
  } else if (auto found = FindContentFolder()) {
    session->_contentFolder = *found;
  } else {
    return fail("the content pack was not found; pass --content DIR", 2);
  }
  // A result without a configuration is a failure even when it carries no error of its own, and
  // then gets the general message.
  ContentLoadResult content = LoadGameConfiguration(session->_contentFolder);
  if (!content.Configuration) {
    return fail(content.Error ? content.Error->Message() : std::string("content could not be read"),
                2);
  }
  session->_configuration = std::move(*content.Configuration);
  // The preferences come first: they hold the player's language.
  session->_prefs = std::make_unique<Preferences>(session->_dataFolder / "prefs.json");
  session->_prefs->Load();
  // The game's texts: English, with the chosen language over it, so a text a translation lacks
  // still reads. A broken table stops the start like any other content fault.
  TermTable terms;
  if (auto termError = LoadTermTable(session->_contentFolder / ContentFiles::EnglishLocale, terms)) {
    return fail(termError->Message(), 2);
  }
  const LanguageInfo& language = InfoOf(PreferredLanguage(*session->_prefs));
  // The translation is read into a table of its own and laid over the English one key by key. If
  // English has texts for two keys and the translation for only the first, the second stays
  // English.
  if (language.Id != Language::English) {
    TermTable translated;
    if (auto termError =
            LoadTermTable(session->_contentFolder / language.LocaleFile, translated)) {
      return fail(termError->Message(), 2);
    }
    for (const auto& [key, text] : translated.All())
      terms.Set(key, text);
  }
  // The texts and the plural rule are set together, so the two belong to the same language, and
  // before the GUI is built. The table is moved away and is empty of use from here on.
  Strings::SetTerms(std::move(terms));
  SetPluralRule(language.Plural);
  // The icons: their names are checked against the set whenever it is here.
  const std::optional<std::filesystem::path> iconSet =
      options.IconSet ? options.IconSet : FindIconSet();
  // A wrong icon name is an error, but a missing set is not: the start goes on, and the places
  // searched are written to the log so that a player can see where the set was expected.
  IconLoadResult icons = LoadIcons(session->_contentFolder, iconSet, session->_icons);
  if (icons.Error) return fail(icons.Error->Message(), 2);
  if (icons.SetMissing) {
    std::string looked;
    if (options.IconSet) {
      looked = options.IconSet->string();
    } else {
      for (const std::filesystem::path& candidate : IconSetCandidates())
        looked += (looked.empty() ? "" : ", ") + candidate.lexically_normal().string();
    }
    Log::Engine().info("No icon set found (looked in {}); drawing the built-in glyphs", looked);
  }
  PrivacyLinks privacyLinks;
  if (auto privacyError =
          LoadPrivacyLinks(session->_contentFolder / PrivacyLinksFile, privacyLinks)) {
    return fail(privacyError->Message(), 2);
  }
  // One dictionary gathers the towers now, then the bullets and units once the views are there,
  // and is finally moved into the assembly.
  BlueprintDictionary blueprints;
  if (auto blueprintError =
          LoadTowerBlueprints(session->_contentFolder, blueprints, &session->_configuration)) {
    return fail(blueprintError->Message(), 2);
  }
  // Filled in stages: the scene pack sets the objects it finds, and the camera, pool, GUI, sound
  // and tap gate are added further down. All of it has to be in place before the Game is
  // constructed with it.
  struct SceneData scene;
  // The scheduler and the pool come before the views, whose effects count on the one and go
  // back to the other.
  session->_scheduler = std::make_unique<Scheduler>(session->_loop);
  session->_pool = std::make_unique<ObjectPool>(session->_scene);
  // The scene and its views: every library's behaviours first, so the files may name them.
  RegisterFrameBehaviours(session->_behaviours, GunAudioServices{&session->_mixer, &session->_clips});
  RegisterTownBehaviours(session->_behaviours);
  RegisterBattleBehaviours(session->_behaviours, session->_navigation, session->_scheduler.get(),
                           session->_pool.get());
  RegisterDebugBehaviours(session->_behaviours);
  if (auto sceneError = LoadScenePack(session->_contentFolder, session->_behaviours,
                                      session->_views, session->_scene, scene)) {
    return fail(sceneError->Message(), 2);
  }
  AbilityCatalogue abilities;
  if (auto battleError = LoadBattleContent(session->_contentFolder, session->_views, blueprints,
                                           session->_configuration, abilities)) {
    return fail(battleError->Message(), 2);
  }
  // Every id a file names in another: a look, an icon, a sound, a building balance.
  KnownContentIds known;
  known.View = [&views = session->_views](std::string_view id) { return views.Find(id) != nullptr; };
  known.Icon = [&icons = session->_icons](std::string_view id) { return icons.Find(id) != nullptr; };
  known.Sound = [](std::string_view id) { return ParseBuiltInClip(id).has_value(); };
  known.BuildingBalance = [&buildings = session->_configuration.BalanceContainer.Buildings](
                              std::string_view id) {
    return std::any_of(buildings.begin(), buildings.end(),
                       [id](const BuildingBalance& building) { return building.Id == id; });
  };
  if (auto referenceError = CheckContentReferences(session->_contentFolder, known)) {
    return fail(referenceError->Message(), 2);
  }
  // A slot that names a tower the pack does not have would silently start empty.
  for (TowerSlot* slot : ResolveTowerSlotBlueprints(session->_scene, blueprints)) {
    // The loop goes over the slots whose tower was not found, so its body runs only on a fault,
    // and the first such slot ends the start.
    ContentError error{(session->_contentFolder / ContentFiles::Scene).string(), "",
                       "a tower blueprint for slot " + slot->SlotComponent.SlotId +
                           " (none is named " + slot->TowerBlueprintId + ")"};
    return fail(error.Message(), 2);
  }

  // Without a given seed, two draws of the random device fill the upper and the lower 32 bits:
  // draws of 1 and 2 make 4294967298. The seed is logged, so a run can be started again with the
  // same one through the option.
  uint64_t seed =
      options.Seed ? *options.Seed
                   : (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
  session->_random = std::make_unique<RandomStreams>(seed);
  Log::Engine().info("Game seed {}", seed);

  session->_tweens = std::make_unique<TweenManager>();
  session->_tweens->HookInto(session->_loop);

  // One log shared by the three local clients below, so their events end up in the same place.
  auto analyticsLog =
      std::make_shared<AnalyticsLog>(AnalyticsLog::InFolder(session->_dataFolder));
  session->_analyticsClient = std::make_unique<LocalAnalyticsServiceClient>(analyticsLog);
  session->_attributionClient = std::make_unique<LocalAttributionClient>(analyticsLog);
  session->_engineAnalytics = std::make_unique<LocalEngineAnalytics>(analyticsLog);
  session->_analytics = std::make_unique<AnalyticsController>(
      *session->_analyticsClient, *session->_attributionClient, *session->_engineAnalytics);
  // Before the game starts, so the gains of its first steps are not dropped.
  session->_analytics->Start();

  session->_navigation.HookInto(session->_loop);
  // The gate is made before the game, so it is given a way to look up the tutorial at each
  // question instead of a pointer to it. Until the game exists the answer is null. The plain
  // session pointer is enough because the session owns the gate.
  GameSession* owner = session.get();
  session->_tapGate = std::make_unique<RunningTutorialGate>([owner]() -> ITapGate* {
    return owner->_game != nullptr ? owner->_game->TutorialSystem : nullptr;
  });
  auto assembly =
      std::make_unique<GameAssembly>(std::move(blueprints), glm::vec2(WindowWidth, WindowHeight),
                                     std::move(abilities), session->_tapGate.get());
  // The game takes over the assembly further down, so this plain pointer is good only as long as
  // _game is. The blueprints and abilities have been moved out by now; read them through the
  // assembly.
  session->_assembly = assembly.get();
  GamePlatform platform{session->_time,       session->_loop,        *session->_scheduler,
                        *session->_random,    *session->_prefs,      *session->_analytics,
                        session->_dataFolder, session->_tweens.get()};
  session->_mainCamera.Aspect = WindowWidth / WindowHeight;
  // Mode changes glide the camera; the first frame is already framed.
  session->_cameraController = std::make_unique<CameraController>(
      session->_mainCamera, scene.BattleCamera, scene.TownCamera, session->_tweens.get());
  session->_cameraController->JumpTo(CameraView::Battle);
  session->_pointer = std::make_unique<PointerRouter>(session->_scene, session->_mainCamera);
  session->_pointer->ScreenSize = glm::vec2(WindowWidth, WindowHeight);
  scene.Scene = &session->_scene;
  scene.Pool = session->_pool.get();
  scene.MainCamera = &session->_mainCamera;
  // A device without output, so a session works on a machine with no sound. UseAudioDevice can put
  // a real one in its place later.
  session->_audioDevice = std::make_unique<NullAudioDevice>();
  session->_audioDevice->Start(session->_mixer);
  // Looks the device up on every frame, so a device swapped in later is updated by the same hook.
  // It gets the unscaled time, so a pause or a changed battle speed does not slow the sound.
  session->_audioHook = session->_loop.Add(FramePhase::Behaviours, [self = session.get()] {
    self->_audioDevice->Update(self->_time.UnscaledDeltaTime);
  });
  // The sound switches and the first launch's mark are stored in one write of the preferences,
  // made once the game has started (a fresh start wrote the file twice, waiting for the disk
  // each time before its first frame).
  std::optional<Preferences::Batch> startPreferences(std::in_place, *session->_prefs);
  session->_sound = std::make_unique<SoundController>(
      "SoundController", session->_mixer, *session->_prefs, *session->_tweens,
      CreateBuiltInSoundSources(session->_mixer, session->_clips));
  // Checked before Start, so a controller that found another one in the process does nothing more.
  // The game and the advertising manager are checked in the same way.
  if (session->_sound->IsEliminated())
    return fail("another game is already running in this process", 1);
  session->_sound->Start();
  session->_sound->HookInto(session->_loop);
  session->_gui = std::make_unique<bulwark::Gui>(
      session->_guiScene, GuiServices{session->_tweens.get(), session->_scheduler.get(),
                                      session->_sound.get(), session->_tapGate.get()});
  session->_gui->GetCanvas().SetScreenSize(glm::vec2(WindowWidth, WindowHeight));
  session->_gui->SetUpPrivacyPanel(session->_prefs.get(), std::move(privacyLinks), options.OpenUrl);
  session->_gui->HookInto(session->_loop);
  // Built over the scene's own router, so one tap call serves both: the GUI is asked along with
  // the town objects below it.
  session->_guiPointer =
      std::make_unique<GuiPointerRouter>(session->_gui->GetCanvas(), session->_pointer.get());
  scene.Gui = session->_gui.get();
  // The bubbles over town objects belong to the GUI: they are drawn and laid out with it.
  scene.MarkersContainer = &session->_gui->MarkersContainer();
  scene.CameraController = session->_cameraController.get();
  scene.Sound = session->_sound.get();
  scene.TapGate = session->_tapGate.get();
  session->_game =
      std::make_unique<Game>("Game", session->_configuration, platform, scene, std::move(assembly));
  if (session->_game->IsEliminated())
    return fail("another game is already running in this process", 1);
  Game* game = session->_game.get();
  // Captures the game by plain pointer, which is why the destructor clears the fixed step before
  // it drops the game.
  session->_loop.SetFixedStep([game] { game->FixedStep(); });
  GameSession* self = session.get();
  session->_bubbleHook =
      session->_loop.Add(FramePhase::Behaviours, [self] { self->CheckBubbles(); });
  session->_game->Start();
  // Ends the batch opened before the sound controller, and with it comes the single write.
  startPreferences.reset();
  // Needs the world of the game that has just started, so it cannot be made with the other sound
  // objects above.
  session->_gunSounds =
      std::make_unique<GunReloadSounds>(game->GetWorld(), game->GameContext);
  // Starts from the actions the main screen already has and lets the game's own take over; the
  // battle actions are then set on top. The finished set is handed back in one go below, so the
  // changes in between do not show on the screen.
  MainScreenActions actions = GameMainScreenActions(
      *game, *session->_scheduler, session->_configuration.BalanceContainer.BackgroundTurretBalance.MaxLevel,
      session->_gui->GetMainScreen().Actions());
  actions.EndBattle = [game] {
    World& world = game->GetWorld();
    world.Get<EndBattleEvent>(world.NewEntity());
  };
  session->_pace = std::make_unique<BattlePace>(session->_prefs.get());
  actions.BattleSpeed = [self] { return self->_pace->Speed(); };
  // Applies the new speed at once instead of waiting for the hook of the next frame, and returns
  // it for the caller to show.
  actions.CycleSpeed = [self] {
    const int speed = self->_pace->CycleSpeed();
    self->ApplyPace();
    return speed;
  };
  actions.Pause = [self] { self->PauseBattle(); };
  session->_gui->GetMainScreen().SetActions(std::move(actions));
  if (PausePanel* pause = session->_gui->Pause()) {
    // Goes to UnpauseTime and not to ResumeBattle, because ResumeBattle closes the panel and the
    // closing arrives here.
    pause->Resume = [self] { self->UnpauseTime(); };
    pause->OpenSettings = [self] {
      self->_gui->OpenWindow(WindowKind::SettingsPanel, WindowPriority::OnTop, Entity{});
    };
    // Time runs again first, so the battle's next step can take the request.
    pause->EndBattle = [self, game] {
      self->ResumeBattle();
      self->Assembly().EndBattle(*game);
    };
  }
  if (ResultWindow* results = session->_gui->Results()) {
    results->Replay = [self] { self->_gui->GetMainScreen().Replay(); };
  }
  // Runs on every frame because the right time scale can also change without a press on the speed
  // or pause button, when the battle ends or the tutorial becomes active or inactive.
  session->_paceHook = session->_loop.Add(FramePhase::Draw, [self] { self->ApplyPace(); });
  session->_gunHook = session->_loop.Add(FramePhase::Behaviours, [self] { self->UpdateGuns(); });
  session->_gui->RefreshMainScreen(game->GameContext.ActiveMode());
  // The adverts: a video ends on the next step, or in the window's panel when it has one.
  if (options.Adverts) {
    // Stays empty unless the panel is asked for; the client then has only the scheduler, which
    // puts the end of a video on the next fixed step.
    LocalAdvertisingClient::Presenter presenter;
    if (options.AdvertPanel) {
      bulwark::Gui* gui = session->_gui.get();
      presenter = [gui](float seconds, std::function<void(bool)> onClosed) {
        gui->ShowAdvertPanel(seconds, std::move(onClosed));
      };
    }
    Scheduler* scheduler = session->_scheduler.get();
    session->_advertisingClient = std::make_unique<LocalAdvertisingClient>(
        [scheduler](std::function<void()> fn) { scheduler->NextFixedStep(std::move(fn)); },
        std::move(presenter));
    // The play time is asked for when it is needed, not now. A singleton entity that is not alive
    // counts as 0 minutes instead of being read.
    session->_advertising = std::make_unique<AdvertisingManager>(
        *session->_advertisingClient, *session->_analytics,
        [game] {
          World& world = game->GetWorld();
          return world.IsAlive(game->SingletonEntity)
                     ? world.Get<struct Profile>(game->SingletonEntity).PlayTimeMinutes()
                     : 0;
        },
        AdvertisingGameIdFromEnvironment());
    if (session->_advertising->IsEliminated())
      return fail("another game is already running in this process", 1);
  }
  // The GUI's users of the session's sound and adverts get them here, before the game is bound.
  session->_gui->SetAdvertising(session->_advertising.get());
  // The cast gives null when the window is absent or of another type, and the link is then left
  // out.
  if (auto* settings =
          dynamic_cast<SettingsPanel*>(session->_gui->Window(WindowKind::SettingsPanel)))
    settings->SoundController = session->_sound.get();
  // The hero card names the spells of the heroes' stages.
  if (auto* hero = dynamic_cast<HeroWindow*>(session->_gui->Window(WindowKind::HeroWindow)))
    hero->Abilities = &session->_assembly->Abilities();
  // From here the GUI reads the live game. The destructor undoes this with Unbind before the game
  // goes.
  session->_gui->Bind(*game);
  // Amounts are written as the player last chose; a switch rewrites what is on screen.
  Strings::SetShortNumbers(session->_prefs->GetInt(SettingsPanel::ShortNumbersPreference, 0) > 0);
  if (auto* settings =
          dynamic_cast<SettingsPanel*>(session->_gui->Window(WindowKind::SettingsPanel))) {
    // Starts each counter again so it writes its amount in the new form, then does the same for
    // the main screen, whose amounts are not all counters.
    settings->OnNumbersChanged = [self, game] {
      for (ResourceCounter* counter :
           self->_gui->Root().GetBehavioursInChildren<ResourceCounter>(true))
        counter->Start(game->GetWorld());
      self->_gui->RefreshMainScreen(game->GameContext.ActiveMode());
    };
  }
  if (CheatsEnabled(options.Cheats)) {
    session->_cheats =
        std::make_unique<CheatTools>(*game, session->_gui.get(),
                                     GuiServices{session->_tweens.get(), session->_scheduler.get(),
                                                 session->_sound.get(), session->_tapGate.get()});
  }
  // An empty name opens nothing. An unknown name fails the whole start with code 2, although the
  // game is already running by then.
  if (!options.OpenWindow.empty()) {
    const std::optional<WindowKind> kind = ParseWindowKind(options.OpenWindow);
    if (!kind) return fail("there is no window named " + options.OpenWindow, 2);
    // The shop opens as its buttons open it, with its offers refreshed.
    if (*kind == WindowKind::ShopPanel) {
      session->_gui->OpenShop();
    } else {
      session->_gui->OpenWindow(*kind, WindowPriority::Low, Entity{});
    }
  }
  // Left to the end, because the badges need the world of the started game and stay tied to the
  // frame loop.
  for (ResourceNotifier* badge :
       session->_gui->Root().GetBehavioursInChildren<ResourceNotifier>(true))
    badge->Start(game->GetWorld(), session->_loop);
  return session;
}

// The files whose leftover temporaries are cleared at the start. A further file written in this
// way has to be added here, or its leftovers stay in the data folder. The list is made once and
// returned by reference.
const std::vector<std::string>& GameSession::AtomicallyWrittenFiles() {
  static const std::vector<std::string> files{"Save.json", "Save.json.bak", "prefs.json"};
  return files;
}

// Takes the session apart against its dependencies. The hooks and the fixed step go first, since
// they hold plain pointers into the session; then the GUI lets go of the game and the adverts, and
// only afterwards are those destroyed. The tests for null are there for a session whose creation
// stopped early.
GameSession::~GameSession() {
  _loop.Remove(_gunHook);
  _loop.Remove(_paceHook);
  _loop.Remove(_bubbleHook);
  _loop.Remove(_audioHook);
  _navigation.Unhook();
  _loop.SetFixedStep(nullptr);
  _cheats.reset();
  if (_gui != nullptr) {
    _gui->Unbind();
    _gui->SetAdvertising(nullptr);
  }
  _advertising.reset();
  _advertisingClient.reset();
  // The game goes before the GUI, tweens, scheduler and sound, all of which it was given pointers
  // or references to. The assembly goes with it, so _assembly must not be used after this line.
  _game.reset();
  // Before the GUI, because the router was built on the GUI's canvas.
  _guiPointer.reset();
  _gui.reset();
  _tweens.reset();
  _scheduler.reset();
  _sound.reset();
  if (_audioDevice != nullptr) _audioDevice->Stop();
}

// Swaps the audio device and returns whatever was not taken: the given device if it is null or
// does not start, null on success. The new one is started before the old one is stopped, so a
// device that fails leaves the current sound running.
std::unique_ptr<IAudioDevice> GameSession::UseAudioDevice(std::unique_ptr<IAudioDevice> device) {
  if (device == nullptr || !device->Start(_mixer)) return device;
  if (_audioDevice != nullptr) _audioDevice->Stop();
  _audioDevice = std::move(device);
  return nullptr;
}

// Collects the bubbles that are shown right now. The pointers are weak because a click on one
// bubble can take others away while the caller is still walking the list. A missing or destroyed
// container gives an empty list.
std::vector<std::weak_ptr<RestoreBubbleGui>> GameSession::OpenBubbles() const {
  std::vector<std::weak_ptr<RestoreBubbleGui>> open;
  const SceneObject* markers = _game ? _game->SceneData.MarkersContainer : nullptr;
  if (markers == nullptr || markers->IsDestroyed()) return open;
  for (RestoreBubbleGui* bubble : markers->GetBehavioursInChildren<RestoreBubbleGui>()) {
    if (bubble->IsShown()) open.push_back(WeakRef(bubble));
  }
  return open;
}

void GameSession::CheckBubbles() {
  // The press is taken out so that it counts for one frame only. A moved-from optional still holds
  // a value, which is why the reset below is needed.
  std::optional<PendingPress> press = std::move(_press);
  _press.reset();
  for (const auto& weak : OpenBubbles()) {
    std::shared_ptr<RestoreBubbleGui> bubble = weak.lock();
    if (bubble == nullptr) continue;
    // Only a bubble that was already open when the press came is told about it. One that opened
    // because of that same press is checked as not pressed, so it does not react to the tap that
    // brought it up.
    bool pressed = false;
    if (press) {
      for (const auto& before : press->OpenBubbles)
        pressed = pressed || before.lock() == bubble;
    }
    bubble->CheckPointer(pressed, pressed ? press->Point : glm::vec2(0.0f));
  }
}

std::optional<std::string> GameSession::PressGui(const glm::vec2& screen) {
  // The GUI root covers the window one pixel to a unit, so screen pixels are GUI units.
  std::vector<std::weak_ptr<RestoreBubbleGui>> open = OpenBubbles();
  // Remembered before any click is delivered, and also when no bubble is hit, so CheckBubbles can
  // tell the open bubbles of a press beside them.
  _press = PendingPress{screen, open};
  for (const auto& weak : open) {
    std::shared_ptr<RestoreBubbleGui> bubble = weak.lock();
    SceneObject* object = bubble != nullptr ? bubble->Object() : nullptr;
    if (object == nullptr || !bubble->IsShown() || !bubble->ContainsPoint(screen)) continue;
    // The name is copied before the click, because the click may remove the object it belongs to.
    std::string hit = object->Name();
    bubble->OnClick();
    return hit;
  }
  return std::nullopt;
}

// The bubbles have the first say. Only a point that hits none of them goes on to the router, so
// one tap never reaches both a bubble and what lies under it.
TapResult GameSession::PressAndRelease(const glm::vec2& screen) {
  if (std::optional<std::string> hit = PressGui(screen)) return {true, std::move(*hit), "", ""};
  return FromGuiTap(_guiPointer->Tap(screen));
}

// Finds a refusal by comparing the gate's counter from before the tap with the one now: 3 before
// and 4 after means the tutorial turned this tap down. A tap that nothing took keeps its own
// reason.
TapResult GameSession::WithRefusal(TapResult result, int64_t refusals) const {
  if (result.Taken && _tapGate->Refusals() != refusals) result.Refused = "tutorial";
  return result;
}

TapResult GameSession::Tap(const std::string& name) {
  // Read before the tap, since WithRefusal needs the earlier count to compare with.
  const int64_t refusals = _tapGate->Refusals();
  return WithRefusal(TapObject(name), refusals);
}

// Looks for the name among the open bubbles, then in the GUI, then in the scene, so a bubble wins
// over a scene object of the same name. Bubbles and scene objects are tapped at their position on
// the screen, like a real finger, so the result names what was hit there, which can be something
// lying over the target.
TapResult GameSession::TapObject(const std::string& name) {
  for (const auto& weak : OpenBubbles()) {
    std::shared_ptr<RestoreBubbleGui> bubble = weak.lock();
    SceneObject* object = bubble != nullptr ? bubble->Object() : nullptr;
    if (object != nullptr && object->Name() == name) {
      return PressAndRelease(GuiCentre(*object, glm::vec2(WindowWidth, WindowHeight)));
    }
  }
  if (_gui->GetCanvas().Find(name) != nullptr) return FromGuiTap(_guiPointer->TapObject(name));
  SceneObject* object = _scene.FindByName(name);
  if (object == nullptr) return {false, "", "no active object named " + name, ""};
  // A collider's centre is given in the object's own space and has to be brought into the world
  // first. Without a collider the object's position serves.
  const glm::vec3 centre =
      object->Collider ? object->TransformPoint(object->Collider->Center) : object->WorldPosition();
  const glm::vec3 screen = _mainCamera.WorldToScreenPoint(centre, _pointer->ScreenSize);
  // A depth that is not above zero lies behind the camera, where x and y could still look valid.
  // The negated test also catches a depth that is not a number.
  if (!(screen.z > 0.0f) || screen.x < 0.0f || screen.y < 0.0f ||
      screen.x > _pointer->ScreenSize.x || screen.y > _pointer->ScreenSize.y) {
    return {false, "", name + " is not on the screen", ""};
  }
  return PressAndRelease(glm::vec2(screen));
}

TapResult GameSession::Click(float x, float y) {
  // The edges count as inside. Written as a negation so that a coordinate that is not a number is
  // turned down too.
  if (!(x >= 0.0f && x <= WindowWidth && y >= 0.0f && y <= WindowHeight)) {
    return {false, "", "the point is outside the 540x960 window", ""};
  }
  // The window counts rows from the top, the pointer routing from the bottom.
  const int64_t refusals = _tapGate->Refusals();
  // In a window 960 high, a click 100 below the top becomes 860 above the bottom.
  return WithRefusal(PressAndRelease(glm::vec2(x, WindowHeight - y)), refusals);
}

// Pauses only during a battle and returns false otherwise. Time is stopped before the panel opens,
// and the guns are told at once instead of on the next frame.
bool GameSession::PauseBattle() {
  if (_game->GameContext.ActiveMode() != GameActiveMode::Battle) return false;
  _pace->SetPaused(true);
  _gui->SetPaused(true);
  ApplyPace();
  _gui->OpenWindow(WindowKind::PausePanel, WindowPriority::OnTop, Entity{});
  UpdateGuns();
  return true;
}

void GameSession::ResumeBattle() {
  // Closing the panel resumes (whichever way it is closed); without it open, time runs at once.
  if (PausePanel* pause = _gui->Pause(); pause != nullptr && pause->IsOpen()) {
    pause->Close();
  } else {
    UnpauseTime();
  }
}

void GameSession::UnpauseTime() {
  // Makes a second call harmless: the closing panel, ResumeBattle and ApplyPace can all lead here
  // for the same pause.
  if (!_pace->IsPaused()) return;
  // Cleared before ApplyPace is called. ApplyPace calls back into this method when it finds a
  // pause outside a battle, and the cleared flag is what ends that circle.
  _pace->SetPaused(false);
  _gui->SetPaused(false);
  ApplyPace();
  UpdateGuns();
}

void GameSession::UpdateGuns() {
  if (_gunSounds != nullptr && _pace != nullptr) _gunSounds->Update(_pace->IsPaused());
}

bool GameSession::SetBattleSpeed(int speed) {
  // A speed that the pace does not accept changes nothing and returns false, so the screen never
  // shows a speed that is not in force.
  if (!_pace->SetSpeed(speed)) return false;
  _gui->GetMainScreen().ShowSpeed(speed);
  ApplyPace();
  return true;
}

// Works out the time scale anew from the pause, the speed, the mode and the tutorial, and is the
// one place here that sets it. A change to any of these should therefore go through this method.
// Before the game and the pace exist it does nothing.
void GameSession::ApplyPace() {
  if (_pace == nullptr || _game == nullptr) return;
  // A pause belongs to its battle: once the battle is over, so is the pause.
  const bool battle = _game->GameContext.ActiveMode() == GameActiveMode::Battle;
  if (!battle && _pace->IsPaused()) UnpauseTime();
  const TutorialSystem* tutorial = _game->TutorialSystem;
  // Stays empty unless the tutorial is active, which is how the pace can tell a normal battle from
  // a slowed one.
  std::optional<float> slowed;
  if (tutorial != nullptr && tutorial->IsActive()) slowed = TutorialSystem::ActiveTimeScale;
  _time.TimeScale = _pace->TimeScale(battle, slowed);
}

// Runs whole steps without looking at the clock, so the same count gives the same number of steps
// on any machine. Zero or a negative count runs none.
void GameSession::Step(int64_t count) {
  for (int64_t i = 0; i < count; ++i)
    _loop.RunStep();
}

void GameSession::Wait(double seconds) {
  // Rounded to the nearest frame at 60 a second: 0.25 seconds is 15 frames, 0.01 is 0.6 and
  // becomes 1, and 0.005 is 0.3 and becomes none.
  int64_t frames = static_cast<int64_t>(std::llround(seconds * 60.0));
  for (int64_t i = 0; i < frames; ++i)
    _loop.RunFrame(1.0f / 60.0f);
}

// Takes a picture of the game for the console. Most values that do not exist are written as null
// instead of being left out, so a reader can count on the key. The JSON type keeps the order of
// insertion, so moving a line here moves it in the output.
nlohmann::ordered_json GameSession::State() {
  Game& game = *_game;
  World& world = game.GetWorld();
  nlohmann::ordered_json state;
  state["step"] = _time.FixedStepCount;
  state["mode"] = std::string(ToString(game.GameContext.ActiveMode()));
  state["replay"] = game.GameContext.IsReplay;
  Entity singleton = game.SingletonEntity;
  bool alive = world.IsAlive(singleton);
  // Serves any component with a Value field and turns a missing one into null, which keeps it
  // apart from a real 0.
  auto intOf = [&](auto* component) -> nlohmann::ordered_json {
    if (component == nullptr) return nullptr;
    return component->Value;
  };
  state["wave"] = alive ? intOf(world.TryGet<Wave>(singleton)) : nlohmann::ordered_json();
  state["level"] = alive ? intOf(world.TryGet<Level>(singleton)) : nlohmann::ordered_json();
  state["castle"] = GameService::GetCastleLevel(game.GetWorld(), game.SingletonEntity);
  state["timeScale"] = _time.TimeScale;
  state["speed"] = _pace->Speed();
  state["paused"] = _pace->IsPaused();
  const Profile* profile = alive ? world.TryGet<Profile>(singleton) : nullptr;
  state["playtime"] = profile != nullptr ? profile->PlayTime : 0.0f;
  nlohmann::ordered_json resources = nlohmann::ordered_json::object();
  for (Entity e : world.GetFilter(Include<Resource>{})) {
    const Resource& r = world.Get<Resource>(e);
    if (resources.contains(r.Id)) continue;  // the first of an id is the one the game uses
    resources[r.Id] = {{"amount", r.Amount}, {"capacity", r.Capacity}};
  }
  state["resources"] = std::move(resources);
  const Entity mana = game.ResourceSystem != nullptr
                          ? game.ResourceSystem->GetResourceEntity(ResourceIds::Mana)
                          : NullEntity;
  // Null when there is no mana resource yet, as opposed to 0 for mana that has been used up.
  state["mana"] = world.IsAlive(mana) && world.Has<Resource>(mana)
                      ? nlohmann::ordered_json(world.Get<Resource>(mana).Amount)
                      : nlohmann::ordered_json();

  // The battle: what is left of it; an empty field and no wall outside a battle.
  nlohmann::ordered_json battle;
  // Counts enemies that still have a health component, and below it the wave's groups that are not
  // marked completed.
  battle["enemies"] = world.GetFilter(Include<EnemyTag, HealthCurrentComponent>{}).Count();
  battle["groupsLeft"] = world.GetFilter(Include<WaveComponent>{}, Exclude<IsCompleted>{}).Count();
  Entity wall = world.GetFilter(Include<BattleWall, HealthCurrentComponent>{}).First();
  battle["wall"] = wall.IsNull()
                       ? nlohmann::ordered_json()
                       : nlohmann::ordered_json(world.Get<HealthCurrentComponent>(wall).Value);
  // What the towers did: attacks begun by tower id and bullets fired by bullet id, during the
  // battle, and of the last finished battle once it is over.
  auto counts = [](const std::map<std::string, int64_t>& byId) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [id, count] : byId)
      json[id] = count;
    return json;
  };
  // The two counts appear only while a battle is on; outside one the keys are left out.
  if (const BattleTally* current = _assembly->CurrentBattle()) {
    battle["attacks"] = counts(current->Attacks);
    battle["shots"] = counts(current->Shots);
  }
  state["battle"] = std::move(battle);
  // The latest battle's outcome with the counts of what its towers did; null before the first.
  nlohmann::ordered_json lastBattle =
      game.LastBattle ? BattleResultJson(*game.LastBattle) : nlohmann::ordered_json();
  // The tally and the result come from different owners. If there is a tally but no result, the
  // null value turns into an object when the first key is set.
  if (const BattleTally* last = _assembly->LastBattle()) {
    lastBattle["attacks"] = counts(last->Attacks);
    lastBattle["shots"] = counts(last->Shots);
  }
  state["lastBattle"] = std::move(lastBattle);

  // The town.
  nlohmann::ordered_json towers = nlohmann::ordered_json::object();
  for (Entity e : world.GetFilter(Include<TowerSlotComponent>{})) {
    const TowerSlotComponent& slot = world.Get<TowerSlotComponent>(e);
    if (towers.contains(slot.SlotId)) continue;  // the first of an id is the one the game uses
    // A slot without a tower is listed with null, so empty slots can be told from slots that do
    // not exist.
    towers[slot.SlotId] = slot.TowerBlueprint != nullptr
                              ? nlohmann::ordered_json(slot.TowerBlueprint->GetId())
                              : nlohmann::ordered_json();
  }
  state["towers"] = std::move(towers);
  nlohmann::ordered_json settings = nlohmann::ordered_json::object();
  for (Entity e : world.GetFilter(Include<TowerSettings>{})) {
    const TowerBlueprint* tower = world.Get<TowerSettings>(e).TowerBlueprint;
    if (tower == nullptr || settings.contains(tower->GetId())) continue;
    const CharacterProgressComponent* progress = world.TryGet<CharacterProgressComponent>(e);
    // A tower without recorded progress is reported with the default progress instead of being
    // skipped.
    const CharacterProgress shown =
        progress != nullptr && progress->Progress ? *progress->Progress : CharacterProgress{};
    settings[tower->GetId()] = {{"level", shown.Level}, {"open", shown.IsOpen}};
  }
  state["settings"] = std::move(settings);
  state["turretsLevel"] =
      game.BackgroundTurretUpgradeSystem != nullptr
          ? GameService::GetBackgroundTurretsLevel(*game.BackgroundTurretUpgradeSystem)
          : 1;
  if (game.PubMetaSystem != nullptr) {
    state["pub"] = {{"built", !game.PubMetaSystem->IsBuildStage()},
                    {"level", game.PubMetaSystem->GetPubLevel()}};
  } else {
    state["pub"] = nullptr;
  }
  nlohmann::ordered_json buildings = nlohmann::ordered_json::object();
  for (Entity e : world.GetFilter(Include<RestoreBuildingComponent>{})) {
    const RestoreBuildingComponent& building = world.Get<RestoreBuildingComponent>(e);
    if (buildings.contains(building.Id)) continue;
    // A building counts as a ruin as long as its entity carries BuildStage, whatever its level
    // says.
    buildings[building.Id] = {{"level", building.Level}, {"ruin", world.Has<BuildStage>(e)}};
  }
  state["buildings"] = std::move(buildings);
  nlohmann::ordered_json talents = nlohmann::ordered_json::object();
  const Talents* learned = alive ? world.TryGet<Talents>(singleton) : nullptr;
  // Walks the full list of talents, so one that was never learned shows up with 0, and so do all
  // of them when the singleton is not alive.
  for (TalentType type : AllTalentTypes) {
    talents[std::string(ToString(type))] = learned != nullptr ? learned->GetLevel(type) : 0;
  }
  state["talents"] = std::move(talents);

  // What the GUI showed, in order.
  nlohmann::ordered_json windows = nlohmann::ordered_json::array();
  for (const std::string& window : _gui->OpenWindowNames())
    windows.push_back(window);
  state["windows"] = std::move(windows);
  nlohmann::ordered_json messages = nlohmann::ordered_json::array();
  for (const std::string& message : _gui->ShownMessages())
    messages.push_back(message);
  state["messages"] = std::move(messages);
  return state;
}

}  // namespace bulwark
