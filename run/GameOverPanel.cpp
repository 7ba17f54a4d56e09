/*
 * Shows the result of a finished run and carries its rewards safely from the end of the run to the
 * player's items. Init picks the sub-panel for the game mode, fills the statistics, marks the run
 * as over in the save and, for the endless and challenge modes, stores the rewards under a pending
 * key. The back button then hands that list to the reward panel, while GrantPendingRewards pays
 * out a list that was left behind. The order inside Init matters, because later steps read the
 * scores and the map that earlier steps use or drop. The last part builds the panel template in
 * code and registers it with its pictures and animator.
 */
#include "run/GameOverPanel.h"
#include "ui/framework/ListPicture.h"

#include <set>

#include "battle/BattleDataManager.h"
#include "battle/FightEvents.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/SkillInfo.h"
#include "battle/screens/CardViews.h"
#include "battle/screens/PropPanels.h"
#include "battle/skills/ObjectPool.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StateRegistry.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "framework/VrelExtend.h"
#include "framework/events/EventListener.h"
#include "framework/events/GameEvent.h"
#include "framework/save/DataCoder.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "map/arena/MapManager.h"
#include "map/chapter/PlayerMapManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "meta/modes/SmallGameModeManager.h"
#include "player/RewardDisplay.h"
#include "player/UIDataManager.h"
#include "player/UserDataManager.h"
#include "run/FightLoadout.h"
#include "run/GameManager.h"
#include "run/RoomEventManager.h"
#include "run/TransitionPanel.h"
#include "services/analytics/EventTracker.h"
#include "services/cloud/VrelGameService.h"
#include "ui/framework/EngineHelper.h"
#include "ui/framework/PanelKit.h"
#include "ui/framework/PanelTemplates.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UiSprites.h"
#include "ui/mainscene/MainUINode.h"
#include "ui/startup/InterimScene.h"
#include "ui/startup/VersionManager.h"

using engine::GameObject;
using engine::Ref;
using engine::UiNode;

namespace {

constexpr int kDailyBossTask = 6;

// The constant exists for its initialiser, which registers a reset of the static reward callbacks.
// After that reset Init finds no reward rule until the callbacks are set again.
[[maybe_unused]] const bool kSeamsKept =
    engine::StateRegistry::Add(engine::StateLayer::Game, "GameOverPanel seams", [] { GameOverPanel::calls = {}; });

// An empty name hides the whole object, so no blank image stays on screen; a later call with a
// real name shows it again.
void ShowPicture(engine::Image* image, const std::string& sprite) {
    if (!image) return;
    image->setSprite(sprite);
    image->gameObject()->SetActive(!sprite.empty());
}

void DestroyChildren(GameObject* parent) {
    if (!parent) return;
    // The children are collected first because destroying one at once changes the child list, and
    // a loop by index over the live list would skip entries.
    std::vector<GameObject*> doomed;
    engine::Transform* t = parent->transform();
    for (int i = 0; i < t->childCount(); ++i) doomed.push_back(t->GetChild(i)->gameObject());
    // At once: the new cells are made in the same frame.
    for (GameObject* child : doomed) engine::Object::DestroyImmediate(child);
}

// Returns null when the template or the parent is missing, and the callers then skip that cell.
// The copy is switched on here because the templates built in this file are kept hidden and a copy
// starts in the same state.
GameObject* CellFrom(const Ref<GameObject>& tpl, const Ref<GameObject>& parent) {
    if (!tpl || !parent) return nullptr;
    GameObject* go = engine::Instantiate(tpl.get(), parent->transform());
    if (go) go->SetActive(true);
    return go;
}

// "{0}" of a localised text, kept in the current language.
void CountText(const Ref<engine::Text>& text, const std::string& key, int value) {
    engine::Text* t = text.get();
    if (!t) return;
    // The lambda copies the key and the value since it can run again after this call has returned.
    // The key parameter is a reference, and for the literals passed below it refers to a temporary
    // string that is gone by then.
    Vrel::ExTools::ToDynamicText(
        t, [t, key, value] { t->setText(Vrel::TextFormat::Format(Vrel::VrelExtend::ToText(key), value)); });
}

// The modes whose rewards travel through the pending key. Init uses this test to store the list
// and BtnGOBack uses it to pay the list out, so both must keep asking the same question.
bool IsRewardMode(GameSchemaType mode) {
    return mode == GameSchemaType::EndlessDeepSchema || mode == GameSchemaType::ChallengeModeSchma;
}

} // namespace

// ---- the modes' results ----

void EndLessScoreTypeDesc::Init(const std::string& textKey, float x, float y, float z) {
    gameObject()->SetActive(true);
    transform()->setPosition({x, y, z});
    if (engine::Text* t = desc.get()) Vrel::ExTools::AutoToText(t, textKey);
}

// ---- statistics ----

void LayerItem::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("IconSprits", IconSprits);
    v("roomBgSpritesPass", roomBgSpritesPass);
}

void LayerItem::Init(RoomType roomType) {
    // Room types count from 1 and the picture list from 0: type 1 takes entry 0, "room_icon_1",
    // and type 8 takes entry 7, the last one the template fills in.
    ShowPicture(Icon.get(), PickListSprite(IconSprits, static_cast<int>(roomType) - 1, "GameOverPanel.IconSprits"));
    ShowPicture(bg.get(), GetBgDownImage(roomType));
}

std::string LayerItem::GetBgDownImage(RoomType roomType) const {
    // Room types other than normal, elite and boss keep index 0, the "other" background. The
    // indices follow the order in which BuildDataPanel fills the list.
    int i = 0;
    if (roomType == RoomType::NormalRoom) i = 1;
    if (roomType == RoomType::EliteRoom) i = 2;
    if (roomType == RoomType::BossRoom) i = 3;
    return PickListSprite(roomBgSpritesPass, i, "GameOverPanel.roomBgSpritesPass");
}

void GameOverDataPanel::Awake() { BindClick(closeBtn.get(), this, &GameOverDataPanel::CloseDataPanel); }

// Emptying comes before the three fills, so a second Init replaces the cells of the previous run
// and does not add to them. The panel stays hidden until the player asks for it.
void GameOverDataPanel::Init() {
    gameObject()->SetActive(false);
    Empty();
    CreateLayerItem();
    CreatePropItem();
    CreateCardItem();
}

void GameOverDataPanel::OpenDataPanel() {
    gameObject()->SetActive(true);
    // The cells were created while the panel was hidden, so the layout is worked out again once it
    // is active.
    Vrel::ExTools::LayoutRefresh(gameObject());
    Vrel::ExTools::ButtonClickSound("button_click_2");
}

void GameOverDataPanel::CloseDataPanel() {
    Vrel::ExTools::CloseButtonSound("button_cancle");
    gameObject()->SetActive(false);
}

void GameOverDataPanel::OnClick_CloseDataPanel() { gameObject()->SetActive(false); }

void GameOverDataPanel::Empty() {
    DestroyChildren(LayerContent.get());
    DestroyChildren(PropContent.get());
    DestroyChildren(CardContent.get());
}

// Inside this class the name LayerItem means the template field, which hides the component type of
// the same name; the type is therefore written with a leading "::". CreatePropItem does the same
// for PropMinItem.
void GameOverDataPanel::CreateLayerItem() {
    const std::vector<RoomType> rows = PlayerMapManager::GetPlayerPassRoomTypes();
    CountText(layerText, "战斗数据_层数", static_cast<int>(rows.size()));
    for (RoomType type : rows)
        if (GameObject* go = CellFrom(LayerItem, LayerContent))
            if (auto* cell = go->GetComponent<::LayerItem>()) cell->Init(type);
}

void GameOverDataPanel::CreatePropItem() {
    const std::vector<PropType> props = CardManager::GetCharacterProp();
    CountText(propText, "战斗数据_道具", static_cast<int>(props.size()));
    // The other two cell templates are built into this panel, but this one comes from the
    // resources. It is loaded on first need and kept in the field, so later calls reuse it.
    if (!PropMinItem) PropMinItem = Ref<GameObject>(engine::Resources::Load(::PropMinItem::kTemplatePath));
    for (PropType prop : props)
        if (GameObject* go = CellFrom(PropMinItem, PropContent))
            if (auto* cell = go->GetComponent<::PropMinItem>()) cell->Init(static_cast<int>(prop));
}

void GameOverDataPanel::CreateCardItem() {
    const auto skills = CardManager::GetSkill();
    CountText(skillText, "战斗数据_牌组", static_cast<int>(skills.keys.size()));
    // Gold first, then blue, then grey; a quality outside the three is not a run card.
    std::array<std::vector<SkillType>, 3> byQuality;
    // Sorts the skills into three lists, with quality 1 at index 0. Qualities 3, 1, 3, 2 give
    // lists of 1, 1 and 2 skills, so the cells appear as gold, gold, blue, grey and the three
    // counters read 1, 1 and 2. A skill without a table row counts as quality 0 and gets no cell.
    for (SkillType type : skills.keys) {
        auto row = SkillTableInfo::Find(static_cast<int32_t>(type));
        const int q = row ? static_cast<int>(row->quality) : 0;
        if (q >= 1 && q <= 3) byQuality[static_cast<size_t>(q - 1)].push_back(type);
    }
    for (int q = 3; q >= 1; --q)
        for (SkillType type : byQuality[static_cast<size_t>(q - 1)])
            if (GameObject* go = CellFrom(CardMinItem, CardContent))
                if (auto* cell = go->GetComponent<SkillMinItem>()) cell->Init(static_cast<int>(type));
    // Both bounds are checked because the number of counter texts comes from the template, while
    // the number of lists is fixed at three.
    for (size_t i = 0; i < byQuality.size() && i < skillListText.size(); ++i)
        if (engine::Text* t = skillListText[i].get()) t->setText(std::to_string(byQuality[i].size()));
}

// ---- the small-game result ----

void GameOverSmallGame::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("boxUnit", boxUnit);
    v("hasReward", hasReward);
    v("level", level);
}

void GameOverSmallGame::Awake() { BindClick(sureBtn.get(), this, &GameOverSmallGame::OnSureClick); }

void GameOverSmallGame::Init(bool isDead) {
    // Arms the confirm button again for this result; OnSureClick sets the flag on its first click.
    granted_ = false;
    Vrel::MusicManager::PlaySound("Sound/victory_bg", 1.0f);
    if (engine::Animator* a = animator.get()) a->Play(kShowState);
    const int row = RoomEventManager::Instance().playerEnterOneRoomData.Value().row;
    // Level is the last row completed, counted from 0. Dying in row 4 gives level 3 and the
    // description shows 4; clearing row 4 gives level 4 and shows 5. Dying in row 0 gives level
    // -1, shown as 0, which is the case the branch below tests for.
    level = isDead ? row - 1 : row;
    const SmallGameType game = SmallGameModeManager::ChooseSmallGameType;
    std::vector<ResourceItem> rewards;
    if (level < 0) {
        rewards.emplace_back(ItemType::GameCoin, 1);
    } else {
        // The small games' reward tables are not built yet.
        engine::Log::Error("GameOverSmallGame: no reward rule for small game " +
                           std::to_string(static_cast<int>(game)) + "; the result grants nothing");
    }
    CountText(descTxt, "小酒馆_结算说明", level + 1);
    hasReward = !rewards.empty();
    boxUnit = {};
    if (hasReward) {
        // The reward type is resolved to a concrete item once, here. The cell shows this boxUnit
        // and OnSureClick grants the same one, so what the player sees is what the player gets.
        const ItemType id = UIDataManager::GetCurEquipItem(rewards.front().itemType);
        boxUnit = DataStruct::BoxUnit(DataStruct::BoxUnit::Item, static_cast<int32_t>(id), rewards.front().num);
        ObjectPool* pool = ObjectPool::GetInstance();
        // The cell is taken from the pool only while none is held. Later results fill the same
        // cell again and do not stack a second one under awardRoot.
        if (!showAwardItem && awardRoot && pool)
            if (GameObject* go = pool->GetObj(ShowAwardItem::kPoolName)) {
                EngineHelper::MyUISetParent(go, awardRoot->transform());
                showAwardItem = Ref<ShowAwardItem>(go->GetComponent<ShowAwardItem>());
            }
        if (ShowAwardItem* cell = showAwardItem.get()) cell->ShowInit(boxUnit, 0);
    }
    kit::Show(awardRoot, hasReward);
    // Games other than these two send no event. The event carries the row reached, counted from 1,
    // whether or not it was completed: dying in row 4 reports "5|失败" and clearing it reports
    // "5|通关".
    const char* event = game == SmallGameType::Dice       ? "SpecialCountD"
                        : game == SmallGameType::CardFlip ? "SpecialCountE"
                                                          : nullptr;
    if (event) EventTracker::TrackEvent(event, Vrel::TextFormat::Format(isDead ? "{0}|失败" : "{0}|通关", row + 1));
}

void GameOverSmallGame::OnSureClick() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    if (granted_) return;
    // Set before the grant, so a second click while the scene is changing adds nothing and does
    // not leave twice. The small game grants here directly and does not use the pending key.
    granted_ = true;
    if (hasReward)
        if (UserDataManager* user = UserDataManager::instance())
            user->AddUserItem(static_cast<ItemType>(boxUnit.id), boxUnit.num, false);
    GameOverPanel::LeaveToMainScene();
}

// ---- the result screen ----

void GameOverPanel::Describe(engine::ComponentTypeInfo& info) { info.Inherits<BaseUIForm>(); }

void GameOverPanel::Fields(engine::FieldVisitor& v) {
    BaseUIForm::Fields(v);
    v("gameOverGameSchemaType", gameOverGameSchemaType);
    v("isDead", isDead);
}

void GameOverPanel::Awake() {
    BaseUIForm::Awake();
    BindClick(backBtn.get(), this, &GameOverPanel::BtnGOBack);
    BindClick(dataBtn.get(), this, &GameOverPanel::OpenDataPanel);
    // The listener holds a Ref and not a bare pointer, so an event that arrives when the panel is
    // gone finds null and returns. The sender must pass the text key as argument 0 and the
    // position as argument 1.
    Ref<GameOverPanel> self(this);
    descListener_ = Vrel::VrelExtend::AddEventListener(this, "OpenScoreDesc", [self](Vrel::GameEvent& e) {
        GameOverPanel* p = self.get();
        const std::string* key = e.Arg<std::string>(0);
        const engine::Vector3* at = e.Arg<engine::Vector3>(1);
        if (!p) return;
        if (!key || !at) {
            engine::Log::Error("GameOverPanel: \"OpenScoreDesc\" wants a text key and a position; ignored");
            return;
        }
        p->OnOpenDesClick(*key, at->x, at->y, at->z);
    });
}

void GameOverPanel::OnDestroy() {
    if (descListener_) Vrel::VrelExtend::RemoveEventListener(this, descListener_);
    descListener_.reset();
    BaseUIForm::OnDestroy();
}

// Clears the mark that Init sets, so a panel object that is displayed again can be initialised for
// its next result.
void GameOverPanel::Display() {
    BaseUIForm::Display();
    initialised_ = false;
}

// Reuses a result screen that is already active and opens one only if there is none. Init runs
// only on a screen not yet initialised, so a loss reported twice, or reported after a win is
// already shown, leaves the first result and its rewards as they are. Returns null when the screen
// can't be opened.
GameOverPanel* GameOverPanel::OpenAsLoss() {
    GameOverPanel* over = engine::GameObject::FindObjectOfType<GameOverPanel>();
    if (!(over && over->gameObject()->activeInHierarchy())) {
        UIManager* ui = UIManager::GetInstance();
        over = ui ? ui->OpenUIForms<GameOverPanel>(UIPanelType::GameOverPanel) : nullptr;
    }
    if (over && !over->initialised_) over->Init(true);
    return over;
}

// Must run once per result: it ends the run in the save and works out the rewards. The steps
// depend on each other, from the sub-panels through the statistics and the removal of the map to
// the saved rewards.
void GameOverPanel::Init(bool _isDead) {
    initialised_ = true;
    isDead = _isDead;
    leaving_ = false;
    // The mode is copied from the game-wide value so that BtnGOBack later decides by the mode this
    // result was made for.
    gameOverGameSchemaType = GameManager::gameSchemaType;
    const GameSchemaType mode = gameOverGameSchemaType;
    const bool small = mode == GameSchemaType::SmallGameModeSchma;
    kit::Show(giLight, !small);
    if (MapManager* arena = MapManager::instance.get()) arena->FinishMap();

    // The sub-panel of the current mode is initialised before the reward step further down reads
    // its totalscore. The SetActive calls that follow also hide the panels of the other modes,
    // which matters when the screen is used again.
    if (mode == GameSchemaType::NormalSchema && gameOverNormalPanel) gameOverNormalPanel->Init(isDead);
    if (mode == GameSchemaType::EndlessDeepSchema && gameOverEndLessPanel) gameOverEndLessPanel->Init(isDead);
    if (mode == GameSchemaType::ChallengeModeSchma && gameOverChallengePanel) gameOverChallengePanel->Init(isDead);
    if (small && gameOverSmallGame) gameOverSmallGame->Init(isDead);
    if (auto* c = gameOverNormalPanel.get()) c->gameObject()->SetActive(mode == GameSchemaType::NormalSchema);
    if (auto* c = gameOverEndLessPanel.get()) c->gameObject()->SetActive(mode == GameSchemaType::EndlessDeepSchema);
    if (auto* c = gameOverChallengePanel.get()) c->gameObject()->SetActive(mode == GameSchemaType::ChallengeModeSchma);
    if (auto* c = gameOverSmallGame.get()) c->gameObject()->SetActive(small);

    if (BattleDataManager* run = BattleDataManager::instance.get()) EndRunData(*run);
    // Only a win counts towards this daily task, and small games never do.
    if (!isDead && !small) FightEvents::Current().Push(fight::DailyTask{kDailyBossTask, 1});

    // Built before the map is dropped: the passed rows are read from it.
    if (GameOverDataPanel* data = gameOverDataPanel.get()) data->Init();
    Vrel::ExTools::LayoutRefresh(gameObject());
    PlayerMapManager::PlayerDadaRemoveMap();

    // The run is over in the save, and so are its rewards: worked out now and kept until granted,
    // whether the player leaves through the button or the app is closed on this screen.
    Vrel::DataCoder::Group group;
    // The group opened above lasts until this function returns, so the finished run and its
    // pending rewards reach the save together. Written apart, a close between the two could leave
    // a run that is over but has no rewards. Modes without pending rewards return early and write
    // only the flag.
    GameManager::SaveIsNewGame(true);
    if (!IsRewardMode(mode)) return;
    std::vector<ResourceItem> rewards;
    if (mode == GameSchemaType::EndlessDeepSchema) {
        const int32_t score = gameOverEndLessPanel ? gameOverEndLessPanel->totalscore : 0;
        if (calls.endLessPassReward) rewards = calls.endLessPassReward(score, isDead);
        // The list may hold several diamond entries, so they are summed first: entries of 5 and 10
        // add 15 to the daily total in one call. This is counted when the rewards are worked out,
        // not when they are granted.
        int diamonds = 0;
        for (const auto& r : rewards)
            if (r.itemType == ItemType::Diamond) diamonds += r.num;
        if (diamonds != 0) EndLessDeepManager::AddEveryDayGetDiamondNum(diamonds);
    } else {
        const int32_t score = gameOverChallengePanel ? gameOverChallengePanel->totalscore : 0;
        if (calls.challengePassReward) rewards = calls.challengePassReward(score);
    }
    if (!(mode == GameSchemaType::EndlessDeepSchema ? bool(calls.endLessPassReward) : bool(calls.challengePassReward)))
        engine::Log::Error("GameOverPanel: no reward rule for mode " + std::to_string(static_cast<int>(mode)) +
                           "; the run grants nothing");
    // An empty list is saved as well, so after a run in either reward mode the key exists even if
    // nothing was earned.
    Vrel::DataCoder::SaveList(kPendingRewardKey, rewards);
}

// A missing key and an unreadable entry both give an empty list. The unreadable entry is also
// removed, so the HasKey test in GrantPendingRewards does not find it again next time.
std::vector<ResourceItem> GameOverPanel::PendingRewards() {
    if (!Vrel::DataCoder::HasKey(kPendingRewardKey)) return {};
    auto list = Vrel::DataCoder::LoadList<ResourceItem>(kPendingRewardKey);
    if (!list) {
        engine::Log::Error(std::string("GameOverPanel: the pending rewards under \"") + kPendingRewardKey +
                           "\" do not read; they are dropped");
        Vrel::DataCoder::RemoveKey(kPendingRewardKey);
        return {};
    }
    return *list;
}

// Pays out a list still under the key. It returns false without touching the list when there is
// none or when the player's data is not available yet, so the call can be repeated later. After a
// payout the key is gone and a repeated call grants nothing.
bool GameOverPanel::GrantPendingRewards() {
    if (!Vrel::DataCoder::HasKey(kPendingRewardKey)) return false;
    UserDataManager* user = UserDataManager::instance();
    if (!user) {
        engine::Log::Warning("GameOverPanel: the pending run rewards wait for the player's items");
        return false;
    }
    const std::vector<ResourceItem> rewards = PendingRewards();
    Vrel::DataCoder::Group group; // granted and cleared together
    for (const ItemResource& item : RewardGrant::ExpandItems(rewards))
        user->AddUserItem(item.itemType, item.num, false);
    Vrel::DataCoder::RemoveKey(kPendingRewardKey);
    engine::Log::Info("GameOverPanel: granted " + std::to_string(rewards.size()) +
                      " pending run rewards of a result screen left by closing the app");
    return true;
}

void GameOverPanel::UploadAndLoadMainScene(bool uploadAllowed) {
    // The upload is requested before the scene change. On both direct ways out of BtnGOBack and
    // OnSureClick the rewards have been added by this point.
    if (uploadAllowed) VrelGameService::UploadSave(nullptr, false);
    InterimScene::LoadThrough(MainUINode::kSceneName);
}

void GameOverPanel::LeaveToMainScene() {
    // The callback captures nothing, so it does not need this panel to exist when it runs;
    // BtnGOBack may already have closed it. The build flag is read at that moment too.
    TransitionPanel::ShowAniOrRun(
        [] { UploadAndLoadMainScene(!VersionManager::DisableRankSyncSaveRestorePurchase()); });
}

void GameOverPanel::BtnGOBack() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    // A second click would open the reward panel again or start a second scene change, so only the
    // first one after Init counts.
    if (leaving_) return;
    leaving_ = true;
    if (IsRewardMode(gameOverGameSchemaType)) {
        UIManager* ui = UIManager::GetInstance();
        auto* reward = ui ? ui->OpenUIForms<GetResourcePanel>(UIPanelType::GetResourcePanel) : nullptr;
        if (!reward) {
            engine::Log::Error("GameOverPanel: the reward panel does not open; the rewards are granted directly");
            // Without a reward panel the list is still under the key, and GrantPendingRewards adds
            // the items and clears it. The player then leaves as in the other modes, only without
            // the reward display.
            GrantPendingRewards();
            PlayerMapManager::PlayerDadaRemoveMap();
            LeaveToMainScene();
            return;
        }
        // The list has to be read before the key is removed, since the key holds the only copy.
        // Removal and grant then share the group, so a save holds either the pending list or the
        // granted items, not both.
        const std::vector<ResourceItem> rewards = PendingRewards();
        Vrel::DataCoder::Group group; // the panel grants them as it opens: cleared in the same write
        Vrel::DataCoder::RemoveKey(kPendingRewardKey);
        reward->Init(rewards, true);
        return;
    }
    // Modes without pending rewards have nothing left to pay here, so the screen closes and the
    // player leaves at once.
    Close();
    PlayerMapManager::PlayerDadaRemoveMap();
    LeaveToMainScene();
}

void GameOverPanel::OpenDataPanel() {
    Vrel::ExTools::ButtonClickSound("button_click_2");
    if (GameOverDataPanel* data = gameOverDataPanel.get()) data->OpenDataPanel();
    Vrel::ExTools::LayoutRefresh(gameObject());
}

void GameOverPanel::OnOpenDesClick(const std::string& textKey, float x, float y, float z) {
    if (EndLessScoreTypeDesc* d = scoreDes.get()) d->Init(textKey, x, y, z);
}

// ---- template ----

namespace {

using UiSprite::kWhite;

// Builds two states, of which only kShowState has a clip; GameOverSmallGame::Init starts that one
// by name. The names are compared as std::string because comparing the bare pointers would test
// addresses and not text.
std::shared_ptr<const engine::AnimatorController> SmallGameController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "GameOverSmallGame";
    c->clips = {engine::AnimationClip{GameOverSmallGame::kShowState, GameOverSmallGame::kShowSeconds, false, {}}};
    engine::AnimatorLayerSpec layer;
    layer.name = "Base Layer";
    for (const char* state : {"Idle", GameOverSmallGame::kShowState}) {
        engine::AnimatorStateSpec spec;
        spec.name = state;
        if (std::string(state) == GameOverSmallGame::kShowState) spec.clip = state;
        layer.states.push_back(std::move(spec));
    }
    c->layers = {layer};
    return c;
}

// One centred line, 800 wide and 60 high. The offset is taken from the top edge, so a more
// negative y lies lower: -120 is the title and -300 a line beneath it. The text starts empty.
Ref<engine::Text> LineText(UiNode& parent, const char* name, float y, int size = 34) {
    return Ref<engine::Text>(parent.Child(name)
                                 .Corner(engine::TextAnchor::UpperCenter, {800, 60}, {0, y})
                                 .Text("", size)
                                 .Get<engine::Text>());
}

void BuildNormalResult(UiNode& body, GameOverPanel* p) {
    UiNode node = body.Child("gameOverNormalPanel");
    node.Stretch();
    auto* normal = node.Add<GameOverNormalPanel>();
    normal->Title = LineText(node, "Title", -120, 56);
    UiNode tips = node.Child("NewTips");
    tips.Corner(engine::TextAnchor::UpperRight, {200, 60}, {-60, -120}).Text("", 36).Active(false);
    kit::Bind(normal->NewTips, tips);
    normal->endTime = LineText(node, "endTime", -300);
    normal->killCount = LineText(node, "killCount", -380);
    normal->killEliteCount = LineText(node, "killEliteCount", -460);
    normal->killBossCount = LineText(node, "killBossCount", -540);
    // The lines are added in their order on screen, from endTime at -300 down to killBossCount at
    // -540. The rank and content nodes are not part of this list.
    for (const auto& line : {normal->endTime, normal->killCount, normal->killEliteCount, normal->killBossCount})
        normal->AniObject.push_back(Ref<GameObject>(line->gameObject()));
    UiNode rank = node.Child("RankNode");
    rank.Corner(engine::TextAnchor::UpperCenter, {800, 60}, {0, -640});
    kit::Bind(normal->RankNode, rank);
    kit::Bind(normal->rankText, rank.Child("rankText").Stretch().Text("", 34));
    UiNode content = node.Child("Content");
    content.Corner(engine::TextAnchor::UpperCenter, {800, 160}, {0, -720});
    kit::Bind(normal->Content, content);
    p->gameOverNormalPanel = Ref<GameOverNormalPanel>(normal);
}

// Both scored modes share this layout, so every panel type used here must have fields with these
// same names. Title and failTitle sit in the same place.
template <class Panel> Panel* BuildScoredResult(UiNode& body, const char* name) {
    UiNode node = body.Child(name);
    node.Stretch();
    auto* panel = node.Add<Panel>();
    panel->Title = LineText(node, "Title", -120, 56);
    panel->failTitle = LineText(node, "failTitle", -120, 56);
    UiNode light = node.Child("bgLight");
    light.Corner(engine::TextAnchor::UpperCenter, {600, 200}, {0, -80})
        .Image(kWhite, {1, 0.9f, 0.5f, 0.3f})
        .NoRaycast();
    kit::Bind(panel->bgLight, light);
    panel->layerText = LineText(node, "layerText", -200);
    const char* lines[] = {"score", "time", "kills"};
    // Entry i of textList and entry i of newTipList belong to the same line and share its height:
    // -280 for the score, -350 for the time and -420 for the kills. Adding a line means extending
    // both lists together.
    for (int i = 0; i < 3; ++i) {
        const float y = -280.0f - 70.0f * static_cast<float>(i);
        panel->textList.push_back(LineText(node, lines[i], y));
        UiNode mark = node.Child(std::string("newTip_") + lines[i]);
        mark.Corner(engine::TextAnchor::UpperRight, {120, 50}, {-60, y}).Text("", 30).Active(false);
        panel->newTipList.push_back(Ref<GameObject>(mark.go()));
    }
    UiNode rows = node.Child("scoreTrans");
    rows.Corner(engine::TextAnchor::UpperCenter, {800, 600}, {0, -520}).Vertical(6);
    kit::Bind(panel->scoreTrans, rows);
    // A hidden sample row with a child called "text". It sits beside scoreTrans and not inside it,
    // so it takes no place among the rows stacked there.
    UiNode row = node.Child("scoreItem");
    row.Size(800, 50).Active(false);
    row.Child("text").Stretch().Text("", 28);
    kit::Bind(panel->scoreItem, row);
    return panel;
}

void BuildDataPanel(UiNode& body, GameOverPanel* p) {
    UiNode node = body.Child("gameOverDataPanel");
    node.Stretch(60, 60, 200, 200).Image(kWhite, {0.08f, 0.08f, 0.1f, 0.95f});
    auto* data = node.Add<GameOverDataPanel>();
    p->gameOverDataPanel = Ref<GameOverDataPanel>(data);
    auto text = [&node](const char* name, float y) {
        return Ref<engine::Text>(node.Child(name)
                                     .Corner(engine::TextAnchor::UpperLeft, {600, 60}, {40, y})
                                     .Text("", 34)
                                     .Get<engine::Text>());
    };
    // Makes a grid area and returns the object the cells are put under. Heights and offsets are
    // tuned together: the layer area starts at -110 and is 200 high, which ends 20 above propText
    // at -330. Making one area taller means moving the ones below it.
    auto content = [&node](const char* name, float y, float height, engine::Vector2 cell) {
        UiNode c = node.Child(name);
        c.Corner(engine::TextAnchor::UpperCenter, {880, height}, {0, y}).Grid(cell, {8, 8});
        return Ref<GameObject>(c.go());
    };
    data->layerText = text("layerText", -40);
    data->LayerContent = content("LayerContent", -110, 200, {60, 60});
    data->propText = text("propText", -330);
    data->PropContent = content("PropContent", -400, 220, {100, 100});
    data->skillText = text("skillText", -640);
    // The counters stand from left to right as grey, blue and gold, at x -260, -150 and -40. They
    // are pushed in that order because CreateCardItem writes the count of quality q to index q -
    // 1.
    for (int q = 1; q <= 3; ++q)
        data->skillListText.push_back(Ref<engine::Text>(
            node.Child("skillListText" + std::to_string(q))
                .Corner(engine::TextAnchor::UpperRight, {100, 60}, {-40 - 110.0f * static_cast<float>(3 - q), -640})
                .Text("0", 30)
                .Get<engine::Text>()));
    data->CardContent = content("CardContent", -710, 500, {100, 100});
    kit::Bind(data->closeBtn, kit::BackButton(node, "closeBtn", engine::TextAnchor::LowerCenter, "通用文本_按钮_确定"));

    // Cell templates, kept hidden in the panel.
    UiNode row = node.Child("LayerItemTemplate");
    row.Size(60, 60).Image(kWhite, {1, 1, 1, 1}).Active(false);
    auto* cell = row.Add<LayerItem>();
    kit::Bind(cell->bg, row);
    kit::Bind(cell->Icon, row.Child("Icon").Stretch(8, 8, 8, 8).Image().NoRaycast());
    // Eight pictures, with "room_icon_1" at index 0, which is why LayerItem::Init subtracts 1 from
    // the room type. RegisterGameOverPanelTemplate registers the same eight names, so the two
    // loops must change together.
    for (int t = 1; t <= 8; ++t) cell->IconSprits.push_back("UI/Map/room_icon_" + std::to_string(t));
    // The order other, normal, elite, boss is the index order that GetBgDownImage picks from.
    for (const char* bg :
         {"UI/Map/room_bg_other", "UI/Map/room_bg_normal", "UI/Map/room_bg_elite", "UI/Map/room_bg_boss"})
        cell->roomBgSpritesPass.push_back(bg);
    kit::Bind(data->LayerItem, row);

    UiNode card = node.Child("CardMinItemTemplate");
    card.Size(100, 100).Image(kWhite, {1, 1, 1, 1}).Button().Active(false);
    auto* skill = card.Add<SkillMinItem>();
    kit::Bind(skill->qualityBgImg, card);
    kit::Bind(skill->icon, card.Child("icon").Stretch(8, 8, 8, 8).Image().NoRaycast());
    // Listed from grey to gold, the rising order of qualities 1 to 3.
    skill->qualityBgList = {"UI/Cards/min_grey", "UI/Cards/min_blue", "UI/Cards/min_gold"};
    kit::Bind(data->CardMinItem, card);
    node.Active(false);
}

std::shared_ptr<GameObject> BuildGameOverPanel() {
    UiNode root;
    GameOverPanel* p = nullptr;
    // PanelRoot receives root and p by reference and sets them; everything below is attached to
    // the one or stored in the fields of the other.
    auto tpl = kit::PanelRoot(UIPanelType::GameOverPanel, root, p);
    UiNode body = root.Child(BaseUIForm::kMainChild);
    body.Stretch().Image(kWhite, {0.05f, 0.05f, 0.08f, 0.92f});
    kit::Bind(p->mainGO, body);

    UiNode light = body.Child("giLight");
    light.Corner(engine::TextAnchor::MiddleCenter, {900, 900}, {0, 200})
        .Image(kWhite, {1, 0.9f, 0.6f, 0.25f})
        .NoRaycast();
    kit::Bind(p->giLight, light);

    BuildNormalResult(body, p);
    p->gameOverEndLessPanel =
        Ref<GameOverEndLessPanel>(BuildScoredResult<GameOverEndLessPanel>(body, "gameOverEndLessPanel"));
    p->gameOverChallengePanel =
        Ref<GameOverChallengePanel>(BuildScoredResult<GameOverChallengePanel>(body, "gameOverChallengePanel"));

    UiNode small = body.Child("gameOverSmallGame");
    small.Stretch();
    auto* sg = small.Add<GameOverSmallGame>();
    auto* animator = small.Add<engine::Animator>();
    // The animator refers to its controller by path, and RegisterGameOverPanelTemplate registers
    // the controller under the same constant.
    animator->controllerPath = GameOverSmallGame::kControllerPath;
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime; // the result pauses the game
    sg->animator = Ref<engine::Animator>(animator);
    kit::Bind(sg->descTxt,
              small.Child("descTxt").Corner(engine::TextAnchor::MiddleCenter, {900, 120}, {0, 300}).Text("", 40));
    UiNode award = small.Child("awardRoot");
    award.Corner(engine::TextAnchor::MiddleCenter, {180, 180}, {0, 50});
    kit::Bind(sg->awardRoot, award);
    sg->sureBtn = Ref<GameObject>(ButtonNode(small, "sureBtn", engine::TextAnchor::LowerCenter, "通用文本_按钮_确定"));
    p->gameOverSmallGame = Ref<GameOverSmallGame>(sg);

    kit::Bind(p->backBtn, kit::BackButton(body, "backBtn", engine::TextAnchor::LowerRight, "结算_按钮_返回"));
    p->dataBtn = Ref<GameObject>(ButtonNode(body, "dataBtn", engine::TextAnchor::LowerLeft, "战斗数据_标题"));

    UiNode des = body.Child("scoreDes");
    des.Corner(engine::TextAnchor::MiddleCenter, {420, 160}, {0, 0}).Image(kWhite, {0, 0, 0, 0.85f}).Active(false);
    auto* bubble = des.Add<EndLessScoreTypeDesc>();
    bubble->desc =
        Ref<engine::Text>(des.Child("desc").Stretch(12, 12, 12, 12).Text("", 26).NoRaycast().Get<engine::Text>());
    p->scoreDes = Ref<EndLessScoreTypeDesc>(bubble);

    BuildDataPanel(body, p);
    // The finished template is left inactive, so it does not show by itself.
    root.go()->SetActive(false);
    return tpl;
}

} // namespace

// Makes the panel available by its resource path and must run before the panel is first opened.
// The builder is handed over as a function and not called here. The sprite names repeat those
// BuildDataPanel puts in its lists, so a picture added there needs an entry here as well.
void RegisterGameOverPanelTemplate() {
    // The cells' pictures; the renderer draws them as stand-ins.
    for (int t = 1; t <= 8; ++t) engine::Sprite::Register("UI/Map/room_icon_" + std::to_string(t), {48, 48});
    for (const char* path : {"UI/Map/room_bg_other", "UI/Map/room_bg_normal", "UI/Map/room_bg_elite",
                             "UI/Map/room_bg_boss", "UI/Cards/min_grey", "UI/Cards/min_blue", "UI/Cards/min_gold"})
        engine::Sprite::Register(path, {64, 64});
    engine::AnimatorController::Register(GameOverSmallGame::kControllerPath, SmallGameController());
    engine::Resources::RegisterTemplate(UIPanelTypePath(UIPanelType::GameOverPanel), BuildGameOverPanel);
}
