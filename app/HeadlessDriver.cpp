#include "app/HeadlessDriver.h"
#include "app/FightPilot.h"
#include "app/Roads.h"
#include "app/StartOptions.h"

#include <algorithm>
#include <memory>

#include <cstdio>
#include <string>
#include <vector>

#include "battle/screens/BattleScene.h"
#include "battle/units/CharacterManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerSettings.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/net/WebRequest.h"
#include "engine/ui/Text.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "framework/VrelUtils.h"
#include "framework/events/PerFrameCallbacker.h"
#include "framework/save/SimpleZipUtility.h"
#include "framework/tools/MusicManager.h"
#include "map/editor/MapEditorScene.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "run/TransitionPanel.h"
#include "services/GameServicesRegistration.h"
#include "services/ServerServicesRegistration.h"
#include "services/analytics/DromletRequestSaver.h"
#include "services/analytics/DromletTracker.h"
#include "services/analytics/VrelUserInfo.h"
#include "services/net/PlayerImpression.h"
#include "services/net/WebTime.h"
#include "services/sdk/HotFix.h"
#include "ui/GameComponentTypes.h"
#include "ui/GameManagers.h"
#include "ui/TaskSeams.h"
#include "ui/devtools/Fps_Display.h"
#include "ui/framework/BaseUIForm.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPanelType.h"
#include "ui/mainscene/FightingPanel.h"
#include "ui/mainscene/MainUINode.h"
#include "ui/startup/InterimScene.h"
#include "ui/startup/LoadingScene.h"

namespace app {
namespace {

// The panels shown so far, by name, in the order they first showed.
std::vector<std::string>& PanelsSeen() {
    static std::vector<std::string> seen;
    return seen;
}

// Calls onNew with the name of each panel on screen that `seen` does not hold yet, and adds it.
void NoteNewPanels(std::vector<std::string>& seen, const std::function<void(const std::string&)>& onNew) {
    auto* ui = UIManager::_instance.get();
    if (!ui) return;
    for (const auto& ref : ui->_dicAllUIForms) {
        BaseUIForm* form = ref.get();
        if (!form || !form->gameObject()->activeInHierarchy()) continue;
        const std::string name(UIPanelTypeName(form->uiPanelName));
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
        seen.push_back(name);
        onNew(name);
    }
}

void NotePanels() {
    NoteNewPanels(PanelsSeen(), [](const std::string& name) {
        std::printf("panel shown: %s (frame %d)\n", name.c_str(), engine::Time::frameCount());
    });
}

// Tells when the scene curtain starts to close and when it is open again.
void NoteCurtain() {
    static bool wasClosing = false;
    const bool closing = TransitionPanel::IsAnim();
    if (closing == wasClosing) return;
    wasClosing = closing;
    std::printf("curtain %s (frame %d)\n", closing ? "closes" : "open", engine::Time::frameCount());
}

} // namespace

// The services above the framework take their places in its start-up order; then the player
// profile is created with the first scene, and its creation starts the framework once. The item
// table and the meta data hub live on the same object, kept across scenes; so does the scene
// curtain, on an object of its own.
void StartFramework() {
    static bool registered = false;
    if (!registered) {
        registered = true;
        RegisterGameComponentTypes();
        RegisterServerServices();
        RegisterGameServices();
        InstallTaskSeams();
    }
    if (UserDataManager::instance()) return;
    CreateKeptManagers();
    // Whether the run of the save is over: a resumed run keeps its chapter map.
    GameManager::LoadIsNewGame();
}

bool IsStartScene(const std::string& name) {
    return name == BattleScene::kSceneName || name == MapEditorScene::kSceneName;
}

// Every purple item at the highest rank and level its caps allow, then the best of each part worn:
// the well-equipped hero the balance numbers compare with the starting one.
static void WearTopEquipment() {
    int made = 0;
    for (const auto& row : EquipManager::GetEquipmentInfoList(-1, -1, -1, 3))
        made += EquipManager::GetEquipByInfo(row, Fps_Display::kTopEquipRank, Fps_Display::kMaxEquipLv) != nullptr;
    const bool worn = EquipManager::QuickEquip(EquipManager::curProfession());
    std::printf("equipment: %d items made, %s\n", made, worn ? "the best of each part worn" : "nothing worn");
}

void BuildGame(const RunOptions& options) {
    InterimScene::RegisterScene();
    RegisterLoadingScene(StartFramework);
    MainUINode::RegisterScene();
    BattleScene::RegisterScene();
    MapEditorScene::RegisterScene();
    MapEditorScene::demo = options.editorDemo;
    static bool listening = false;
    if (!listening) {
        listening = true;
        engine::SceneManager::AddSceneLoaded([](engine::Scene& s, engine::LoadSceneMode) {
            std::printf("scene loaded: %s (%d root objects, frame %d)\n", s.name().c_str(), s.rootCount(),
                        engine::Time::frameCount());
        });
    }
    // A road starts where a player starts it: from the main page, after start-up.
    if (options.scene.empty() || !options.road.empty()) {
        engine::SceneManager::LoadScene("LoadingScene");
        return;
    }
    // A scene entered directly skips the start-up flow but not the framework and the profile; the
    // battle room then plays one stage on its own.
    BattleScene::soloStage = options.stage > 0 ? options.stage : BattleScene::kDefaultStage;
    StartFramework();
    if (options.equipped) WearTopEquipment();
    engine::SceneManager::LoadScene(options.scene);
}

// Tells the frame trusted time first became known, and the local time it then read.
void NoteTrustedTime() {
    static bool noted = false;
    if (noted || !WebTime::IsWebTimeAvailable()) return;
    noted = true;
    std::printf("trusted time: from frame %d, %s\n", engine::Time::frameCount(),
                LocalTimeText(WebTime::NowUnixMilliseconds(), engine::Clock::TimeZoneOffsetMinutes()).c_str());
}

void NoteFrame() {
    NotePanels();
    NoteCurtain();
    NoteTrustedTime();
}

namespace {
// The player of the road asked for; null when none was.
std::unique_ptr<ScriptedPlayer> RoadPlayer(const RunOptions& options) {
    const Road* road = options.road.empty() ? nullptr : FindRoad(options.road);
    if (!road) return nullptr;
    RoadOptions roadOptions;
    roadOptions.codexHold = options.codexHold;
    roadOptions.chapter = options.chapter;
    roadOptions.lookBeforeTap = !options.shotsDir.empty();
    return std::make_unique<ScriptedPlayer>(PlayerFor(*road, roadOptions));
}
} // namespace

void WatchScreens(std::function<void(const std::string& name)> onNewScreen) {
    static std::function<void(const std::string&)> notify;
    static std::vector<std::string> seen;
    static std::string scene;
    notify = std::move(onNewScreen);
    seen.clear();
    scene.clear();
    engine::Engine::AddHook(engine::FramePhase::EndOfFrame, [] {
        if (auto* active = engine::SceneManager::GetActiveScene(); active && active->name() != scene) {
            scene = active->name();
            notify(scene);
        }
        const auto once = [](const std::string& name) {
            if (std::find(seen.begin(), seen.end(), name) != seen.end()) return;
            seen.push_back(name);
            notify(name);
        };
        // A fight has no panel of its own: it is the battle scene with enemies on the field.
        if (CharacterManager* units = CharacterManager::instance.get(); units && !TransitionPanel::IsAnim())
            if (const auto* enemies = units->GetCanAtkCharacter(Camp::Enemy); enemies && !enemies->empty())
                once("Fight");
        NoteNewPanels(seen, notify);
    });
}

namespace {
// The window's road and pilot; let go by StopPlayingInWindow while the engine still stands, since
// a pilot that ends holding keys lets go of them through the input.
std::unique_ptr<ScriptedPlayer> windowPlayer;
std::unique_ptr<FightPilot> windowPilot;
} // namespace

void PlayInWindow(const RunOptions& options) {
    windowPlayer = RoadPlayer(options);
    if (windowPlayer) engine::Engine::AddHook(engine::FramePhase::EndOfFrame, [] { windowPlayer->OnFrame(); });
    windowPilot = options.autoplay ? std::make_unique<FightPilot>() : nullptr;
    if (windowPilot) engine::Engine::AddHook(engine::FramePhase::EndOfFrame, [] { windowPilot->OnFrame(); });
}

void StopPlayingInWindow() {
    windowPlayer.reset();
    windowPilot.reset();
}

int RunHeadless(const RunOptions& options) {
    std::printf("arpg headless: %d frames at dt %.4f s, seed %llu, data folder %s\n", options.frames, options.dt,
                static_cast<unsigned long long>(options.seed), engine::Application::persistentDataPath().c_str());
    // Headless, the editor shows what it does by painting, saving and loading its demo map.
    RunOptions run = options;
    run.editorDemo = true;
    BuildGame(run);
    int launches = engine::PlayerSettings::GetInt("launches", 0) + 1;
    engine::PlayerSettings::SetInt("launches", launches);
    engine::PlayerSettings::Save();
    // A road is played by taps, as a player would.
    const std::unique_ptr<ScriptedPlayer> player = RoadPlayer(options);
    std::unique_ptr<FightPilot> pilot = options.autoplay ? std::make_unique<FightPilot>() : nullptr;
    for (int i = 0; i < options.frames && !engine::Application::quitRequested(); ++i) {
        engine::Engine::Tick(options.dt);
        // Headless frames outrun the clock: a zip job started in a frame (a table hot fix's
        // extraction) has its result ready for the next one, as it would in a played frame.
        if (Vrel::SimpleZipUtility::RunningTaskCount() > 0) Vrel::SimpleZipUtility::WaitForAllTasks();
        NoteFrame();
        if (player) player->OnFrame();
        if (pilot) pilot->OnFrame();
    }
    pilot.reset();
    auto* scene = engine::SceneManager::GetActiveScene();
    std::printf("ran %d frames, %.2f s of game time; scene %s holds %d root objects; launch %d on this data folder\n",
                engine::Time::frameCount(), engine::Time::time(), scene->name().c_str(), scene->rootCount(), launches);
    std::string panels;
    for (const auto& name : PanelsSeen()) panels += (panels.empty() ? "" : ", ") + name;
    std::printf("panels shown: %s\n", panels.empty() ? "none" : panels.c_str());
    std::printf(
        "framework: started %s, start %d of this save, first launch %s, played %.1f s in all, version code %d\n",
        Vrel::VrelUtils::IsInit() ? "yes" : "no", VrelUserInfo::totalStartTimes(),
        PlayerImpression::IsFirstLaunch() ? "yes" : "no", Vrel::PerFrameCallbacker::TotalPlayedTime(),
        Vrel::VrelUtils::ThisVersionNameIntValue());
    std::printf("trusted time: %s\n", WebTime::IsWebTimeAvailable() ? "available" : "not available");
    if (DromletTracker::EnableTracker())
        std::printf("tracker: %s, sent %d, queued %d, pay logs %d\n",
                    DromletTracker::IsReg() ? ("registered " + DromletTracker::DromletId()).c_str() : "not registered",
                    DromletTracker::SentThisRun(), DromletRequestSaver::QueuedCount(),
                    DromletTracker::BufferPayTrackCount());
    if (engine::Clock::IsFixed())
        std::printf("clock: device %s, trusted %s\n",
                    LocalTimeText(engine::Clock::NowMs(), engine::Clock::TimeZoneOffsetMinutes()).c_str(),
                    WebTime::IsWebTimeAvailable()
                        ? LocalTimeText(WebTime::NowUnixMilliseconds(), engine::Clock::TimeZoneOffsetMinutes()).c_str()
                        : "unknown");
    if (auto* profile = UserDataManager::instance())
        std::printf("profile: account level %d, %zu item kinds held\n", profile->UserAccountLv.Value(),
                    profile->GetAllItemTypes().size());
    {
        engine::AudioSource* back = Vrel::MusicManager::backMusicSource.get();
        const bool playing = back && back->isPlaying() && back->clip.shared();
        std::printf("music: %s\n", playing ? back->clip.shared()->path.c_str() : "none");
    }
    if (EquipManager::instance())
        std::printf("equipment: %zu owned, worn %s\n", EquipManager::OwnedEquipment().Infos().size(),
                    EquipManager::GetEquipmentStr().c_str());
    {
        const Vrel::HotFix::LastRun& hotfix = Vrel::HotFix::LastRunReport();
        if (hotfix.result == "Pass")
            std::printf("hotfix: Pass %s -> %s (%zu files)\n", hotfix.fromVersion.c_str(), hotfix.toVersion.c_str(),
                        hotfix.files);
        else if (!hotfix.result.empty())
            std::printf("hotfix: %s\n", hotfix.result.c_str());
        if (Vrel::HotFix::LocalVersion().IsLocalVersionFromPersistentDataPath)
            std::printf("hotfix: tables %s from the patch folder\n",
                        Vrel::HotFix::LocalVersion().VersionName().c_str());
    }
    if (FightingPanel* fight = FightingPanel::instance.get())
        if (engine::Text* name = fight->txt_chapterName.get(); name && fight->gameObject()->activeInHierarchy())
            std::printf("main page: chapter \"%s\"\n", name->text().c_str());
    if (auto* room = BattleScene::instance.get()) room->Report();
    Vrel::VrelUtils::SaveDataCacheToLocal();
    Vrel::SimpleZipUtility::WaitForAllTasks();
    engine::Engine::NotifyApplicationQuit();
    // Requests still in flight are abandoned: a quit never waits on a server that does not answer.
    engine::WebClient::Shutdown();
    engine::Engine::Reset();
    return 0;
}

} // namespace app
