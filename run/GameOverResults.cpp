// The mode results inside the result screen: the normal run's floor and best score, the endless
// and challenge runs' score, records, leaderboards and analytics.
#include <cmath>
#include <map>

#include "battle/BattleDataManager.h"
#include "battle/FightEvents.h"
#include "battle/ai/WeaponSystem.h"
#include "battle/screens/BattleGamePanel.h"
#include "battle/units/CharacterBase.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "equipment/EquipManager.h"
#include "framework/VrelExtend.h"
#include "framework/save/DataCoder.h"
#include "framework/text/TextFormat.h"
#include "framework/tools/ExTools.h"
#include "framework/tools/MusicManager.h"
#include "heroes/RoleManager.h"
#include "map/arena/MapManager.h"
#include "meta/daily/AchievementManager.h"
#include "meta/modes/ChallengeModeManager.h"
#include "meta/modes/EndLessDeepManager.h"
#include "meta/modes/EndLessStaticInfo.h"
#include "player/UserDataManager.h"
#include "run/GameManager.h"
#include "run/GameOverPanel.h"
#include "run/RoomEventManager.h"
#include "services/analytics/EventTracker.h"
#include "services/cloud/VrelGameService.h"
#include "ui/framework/PanelKit.h"

using engine::GameObject;
using engine::Ref;

namespace {

// Pushed with a count of 1 by GameOverChallengePanel::Init, for a lost run as well as a won one.
constexpr int kChallengeDoneTask = 14;

// The line fades through its own group, added the first time.
void SetAlpha(GameObject* go, float alpha) {
    auto* group = go->GetComponent<engine::CanvasGroup>();
    if (!group) group = go->AddComponent<engine::CanvasGroup>();
    group->setAlpha(alpha);
}

// The key is looked up and formatted inside the callback, not before it, so the text comes from
// the table as it stands whenever ToDynamicText runs it. Keys without a placeholder are called
// with an empty arg. A null text is skipped before the callback is made.
void KeyText(const Ref<engine::Text>& text, const std::string& key, const std::string& arg) {
    engine::Text* t = text.get();
    if (!t) return;
    Vrel::ExTools::ToDynamicText(
        t, [t, key, arg] { t->setText(Vrel::TextFormat::Format(Vrel::VrelExtend::ToText(key), arg)); });
}

// The children are gathered first because destroying them during the index walk would shift the
// rest. With A, B and C, removing A at 0 moves B to 0 while the walk goes on at 1, so B would be
// left behind.
void DestroyChildren(GameObject* parent) {
    if (!parent) return;
    std::vector<GameObject*> doomed;
    engine::Transform* t = parent->transform();
    for (int i = 0; i < t->childCount(); ++i) doomed.push_back(t->GetChild(i)->gameObject());
    for (GameObject* child : doomed) engine::Object::DestroyImmediate(child);
}

// No running battle and a kind that was not recorded both read as 0, so callers can print or
// compare the result without a check.
int32_t BattleRecord(BattleDataManager::BattleDataType type) {
    BattleDataManager* run = BattleDataManager::instance.get();
    if (!run) return 0;
    const auto& record = run->BattleDataRecord.Value();
    auto it = record.find(static_cast<int32_t>(type));
    return it == record.end() ? 0 : it->second;
}

float BattleSeconds() {
    BattleDataManager* run = BattleDataManager::instance.get();
    return run ? run->BattleTime.Value() : 0.0f;
}

// Zero-based: callers add 1 where the row is shown, sent or turned into a floor, so the first row
// reads as 1.
int32_t PlayedRow() { return RoomEventManager::Instance().playerEnterOneRoomData.Value().row; }

// Gives the saved value, or the fallback when the key is missing or its value does not load. After
// a failed load the value is set back to the fallback, so nothing LoadValue may have written to it
// is returned. The saved entry itself is left alone here; a later SaveValue replaces it.
template <class T> T Record(const char* key, T fallback) {
    T value = fallback;
    if (Vrel::DataCoder::HasKey(key) && !Vrel::DataCoder::LoadValue(key, value)) {
        engine::Log::Error(std::string("GameOverPanel: the record \"") + key + "\" does not read; it starts over");
        value = fallback;
    }
    return value;
}

// Reports value to the board unless this device already sent as much; the best sent is kept per
// board under backupKey, saved before the report.
void ReportAboveBackup(const char* backupKey, const std::string& board, int32_t value) {
    auto backup = Record<std::map<std::string, int32_t>>(backupKey, {});
    auto it = backup.find(board);
    // A board with no entry counts as 0, so values of 0 or less are not reported. With 500 stored,
    // another 500 stops here, while 501 is stored and sent.
    if (value <= (it == backup.end() ? 0 : it->second)) return;
    backup[board] = value;
    Vrel::DataCoder::SaveValue(backupKey, backup);
    VrelGameService::ReportScore(board, value);
}

// The board name is the current weapon's name plus the suffix, which brings its own leading space.
// Scores made with different weapon names therefore go to separate boards and separate entries in
// the backup map.
std::string WeaponBoard(const char* suffix) {
    return std::string(WeaponSystem::WeaponName(EquipManager::GetWeaponTypeByCurEquipProfession())) + suffix;
}

// Adds in 64 bits so that the running sum cannot overflow on the way, then narrows it, so the
// final total must still fit in 32 bits. Negative points lower the total although ShowScoreRows
// gives them no row.
int32_t Total(const RunScoreMap& scores) {
    int64_t sum = 0;
    for (const auto& entry : scores) sum += entry.second;
    return static_cast<int32_t>(sum);
}

// Without a rule the map is empty: the total is 0, no score rows appear, and the score is neither
// reported to a weapon board nor kept as a record over a missing or zero best.
RunScoreMap ScoreMap(const std::function<RunScoreMap(bool)>& rule, bool won, const char* mode) {
    if (rule) return rule(won);
    engine::Log::Error(std::string("GameOverPanel: no score rule for the ") + mode + " mode; the run scores 0");
    return {};
}

void PlayResultSound(bool won) { Vrel::MusicManager::PlaySound(won ? "Sound/victory_bg" : "Sound/defeat_bg", 1.0f); }

} // namespace

std::string RunTimeText(float seconds) {
    // The cast drops the fraction, and the test turns negative time and NaN into 0. For 3725.9
    // whole is 3725, giving 1h2m5s; 90000 gives 25h0m0s.
    const int64_t whole = seconds > 0 ? static_cast<int64_t>(seconds) : 0;
    return Vrel::TextFormat::Format("{0}h{1}m{2}s", whole / 3600, whole % 3600 / 60, whole % 60);
}

// ---- normal ----

void GameOverNormalPanel::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("isDead", isDead);
    v("recordRow", recordRow);
}

void GameOverNormalPanel::Awake() {
    // The resting layout, restored by every show so repeated runs start alike.
    startPosList_.clear();
    // A null entry still stores a position, so index i here stays matched to index i of AniObject,
    // which ShowRecordAnimation relies on.
    for (const auto& go : AniObject) startPosList_.push_back(go ? go->transform()->localPosition() : engine::Vector3{});
    if (GameObject* rank = RankNode.get()) {
        rankNodeOldPos_ = rank->transform()->localPosition();
        rank->SetActive(false);
    }
    if (GameObject* tips = NewTips.get()) newTipsScale_ = tips->transform()->localScale();
}

// The order matters: the layout is reset first, recordRow must be set before SetIsSucceed prints
// it in the losing title, and isNew must be known before the animation decides on the new-record
// tip. Awake must have run before this, since Empty places the rank line from the position saved
// there.
void GameOverNormalPanel::Init(bool _isDead) {
    isDead = _isDead;
    Empty();
    if (BattleGamePanel* hud = BattleGamePanel::instance.get()) hud->HideBossHp();
    RoomEventManager& rooms = RoomEventManager::Instance();
    // A loss counts the row held in lastOneMapRoomData, a win the row of the room just entered.
    // Both are zero-based, so a win in row 4 gives floor 5.
    recordRow = (isDead ? rooms.lastOneMapRoomData.Value().row : rooms.playerEnterOneRoomData.Value().row) + 1;
    const int32_t chapter = RoomEventManager::curChapter();
    const int32_t floor = RoomEventManager::curFloor();
    UserDataManager* user = UserDataManager::instance();
    if (!user) engine::Log::Error("GameOverNormalPanel: no player record; the best score is not kept");
    // Asked before BestScoreRecord stores this floor; afterwards the run would be compared with
    // its own result. A missing user makes isNew false, which also guards the write below.
    isNew = user && user->IsBestScore(chapter, floor, recordRow);
    SetIsSucceed(!isDead);
    if (isNew) user->BestScoreRecord(chapter, floor, recordRow);
    ShowRecordAnimation(isNew);
    SetInfoShow();
}

// Sets up the start of the slide: lines go 200 to the left of where they stand and turn
// transparent, while the rank line is placed 400 left of its saved position and hidden. The lines
// do not drift over repeated shows, because ShowRecordAnimation ends them at the positions saved
// in Awake.
void GameOverNormalPanel::Empty() {
    kit::Show(DataPanel, false);
    DestroyChildren(Content.get());
    for (const auto& go : AniObject)
        if (GameObject* g = go.get()) {
            engine::Transform* t = g->transform();
            t->setLocalPosition(t->localPosition() + engine::Vector3{-200, 0, 0});
            SetAlpha(g, 0.0f);
        }
    if (GameObject* rank = RankNode.get()) {
        rank->SetActive(false);
        rank->transform()->setLocalPosition(rankNodeOldPos_ + engine::Vector3{-400, 0, 0});
        SetAlpha(rank, 0.0f);
    }
}

void GameOverNormalPanel::SetIsSucceed(bool won) {
    PlayResultSound(won);
    if (won) {
        KeyText(Title, "结算_标题_成功", "");
    } else {
        KeyText(Title, "结算_标题_失败", std::to_string(recordRow));
    }
}

// With no running battle the figures read as zero: 0h0m0s for the time and 0 for the three counts.
void GameOverNormalPanel::SetInfoShow() {
    Vrel::ExTools::SetText(endTime, RunTimeText(BattleSeconds()));
    Vrel::ExTools::SetText(killCount, std::to_string(BattleRecord(BattleDataManager::BattleDataType::Kills)));
    Vrel::ExTools::SetText(killEliteCount, std::to_string(BattleRecord(BattleDataManager::BattleDataType::EliteRooms)));
    Vrel::ExTools::SetText(killBossCount, std::to_string(BattleRecord(BattleDataManager::BattleDataType::BossRooms)));
    KeyText(rankText, "结算_排名", "99%");
}

void GameOverNormalPanel::ShowRecordAnimation(bool newRecord) {
    // The tweens below take this panel as their target, so one call ends whatever an earlier show
    // left running before new ones start on the same objects.
    engine::Tweens::Kill(this, true);
    for (size_t i = 0; i < AniObject.size() && i < startPosList_.size(); ++i) {
        GameObject* g = AniObject[i].get();
        if (!g) continue;
        const float seconds = kAnimationSpeed + 0.1f * static_cast<float>(i);
        const engine::Vector3 rest = startPosList_[i];
        Ref<GameObject> keep(g);
        engine::Tweens::LocalMove(g->transform(), rest, seconds)
            ->SetEase(engine::Ease::InSine)
            .SetDelay(0.1f)
            .SetUpdate(true)
            .SetTarget(this)
            .OnUpdate([keep] {
                // Empty left the alpha at 0, so the line appears in one step at the first update
                // instead of fading in.
                if (GameObject* o = keep.get()) SetAlpha(o, 1.0f);
            })
            .OnKill([keep, rest] {
                // Puts the line at its exact resting place and makes it visible even when the
                // slide is cut short. The Ref is tested because the object may be gone by the time
                // the tween ends.
                if (GameObject* o = keep.get()) {
                    o->transform()->setLocalPosition(rest);
                    SetAlpha(o, 1.0f);
                }
            });
    }
    if (GameObject* rank = RankNode.get()) {
        rank->SetActive(true);
        Ref<GameObject> keep(rank);
        const engine::Vector3 rest = rankNodeOldPos_;
        // The duration follows the number of lines: three give 0.3 seconds, five give 0.5, and an
        // empty list gives 0.
        engine::Tweens::LocalMoveX(rank->transform(), rest.x, RankSlideSeconds(AniObject.size()))
            ->SetEase(engine::Ease::InSine)
            .SetUpdate(true)
            .SetTarget(this)
            .OnKill([keep, rest] {
                if (GameObject* o = keep.get()) {
                    o->transform()->setLocalPosition(rest);
                    SetAlpha(o, 1.0f);
                }
            });
    }
    if (GameObject* tips = NewTips.get()) {
        tips->SetActive(newRecord);
        if (newRecord) {
            // Taken from the scale saved in Awake rather than the current one, so showing the tip
            // again during its shrink does not build on an enlarged size.
            const engine::Vector3 scale = newTipsScale_;
            tips->transform()->setLocalScale(scale * 1.6f);
            Ref<GameObject> keep(tips);
            engine::Tweens::Scale(tips->transform(), scale, 0.3f)
                ->SetEase(engine::Ease::InCubic)
                .SetUpdate(true)
                .SetTarget(this)
                .OnKill([keep, scale] {
                    if (GameObject* o = keep.get()) o->transform()->setLocalScale(scale);
                });
        }
    }
}

// ---- endless and challenge ----

void GameOverScoredPanel::Fields(engine::FieldVisitor& v) {
    kit::View::Fields(v);
    v("totalscore", totalscore);
    v("isDead", isDead);
}

void GameOverScoredPanel::SetIsSucceed(bool won) {
    PlayResultSound(won);
    kit::Show(bgLight, won);
    if (engine::Text* t = Title.get()) t->gameObject()->SetActive(won);
    if (engine::Text* t = failTitle.get()) t->gameObject()->SetActive(!won);
}

// Adds rows under scoreTrans without removing old ones; the SetEndLessScore methods empty it
// first. Kinds worth 0 or less get no row.
void GameOverScoredPanel::ShowScoreRows(const RunScoreMap& scores) {
    int shown = 0;
    for (size_t i = 0; i < scores.size(); ++i) {
        if (scores[i].second <= 0 || !scoreItem || !scoreTrans) continue;
        GameObject* row = engine::Instantiate(scoreItem.get(), scoreTrans->transform());
        if (!row) continue;
        row->SetActive(true);
        ++shown;
        if (auto* text = row->GetComponentInChildren<engine::Text>())
            text->setText(Vrel::TextFormat::Format("+{0}", scores[i].second));
        engine::Transform* t = row->transform();
        t->setLocalPosition({t->localPosition().x, -720, t->localPosition().z});
        engine::Tweens::LocalMoveY(t, 0, 0.2f)
            ->SetDelay(0.1f * static_cast<float>(shown))
            .SetUpdate(true)
            .SetTarget(this);
    }
}

// The time can become a record on a win alone, kills on a loss too. It sets newRecord[1] and
// newRecord[2], so it must run before ShowMarks.
void GameOverScoredPanel::KeepTimeAndKills(bool won, const char* timeKey, float noTime, const char* killsKey) {
    const float seconds = BattleSeconds();
    Vrel::ExTools::SetText(textList.size() > 1 ? textList[1] : Ref<engine::Text>{}, RunTimeText(seconds));
    // A record of 0 or less means none yet.
    const float best = Record<float>(timeKey, noTime);
    // Both callers' noTime values let a first win through: 1e10 from the endless mode is beaten by
    // any ordinary time, and 0 from the challenge mode passes the first test. With 300 stored,
    // 299.5 replaces it and 300 does not.
    if (won && (best <= 0 || seconds < best)) {
        Vrel::DataCoder::SaveValue(timeKey, seconds);
        newRecord[1] = true;
    }
    const int32_t kills = BattleRecord(BattleDataManager::BattleDataType::Kills);
    Vrel::ExTools::SetText(textList.size() > 2 ? textList[2] : Ref<engine::Text>{}, std::to_string(kills));
    if (kills > Record<int32_t>(killsKey, 0)) {
        Vrel::DataCoder::SaveValue(killsKey, kills);
        newRecord[2] = true;
    }
}

void GameOverScoredPanel::ShowMarks() {
    for (size_t i = 0; i < newTipList.size() && i < newRecord.size(); ++i) {
        GameObject* mark = newTipList[i].get();
        if (!mark) continue;
        // Set in both directions, so a mark left on by an earlier show is hidden when its record
        // was not beaten this time.
        mark->SetActive(newRecord[i]);
        if (!newRecord[i]) continue;
        mark->transform()->setLocalScale(engine::Vector3{1.6f, 1.6f, 1.6f});
        engine::Tweens::Scale(mark->transform(), 1.0f, 0.3f)
            ->SetEase(engine::Ease::OutBack)
            .SetDelay(0.5f)
            .SetUpdate(true)
            .SetTarget(this);
    }
}

void GameOverEndLessPanel::Init(bool _isDead) {
    SetEndLessScore(_isDead);
    SetIsSucceed(!_isDead);
    const int32_t layer = EndLessDeepManager::EndLessDeepdifficulty();
    if (engine::Text* t = layerText.get())
        Vrel::ExTools::ToDynamicText(t, [t, layer] {
            t->setText(Vrel::VrelExtend::ToText("深渊模式_标题") + " " +
                       Vrel::TextFormat::Format(Vrel::VrelExtend::ToText("深渊模式_层数"), layer));
        });
}

void GameOverEndLessPanel::SetEndLessScore(bool _isDead) {
    isDead = _isDead;
    const bool won = !isDead;
    // The marks, tweens and rows of an earlier call are cleared so that they do not carry over.
    // The tweens end before the rows are destroyed, because row tweens move those very objects.
    newRecord = {};
    engine::Tweens::Kill(this, true);
    DestroyChildren(scoreTrans.get());
    // Read before PassOneDifficulty is called below, so the events, the power check and the
    // leaderboard all use the same layer, whatever that call changes.
    const int32_t layer = EndLessDeepManager::EndLessDeepdifficulty();
    const int32_t row = PlayedRow();
    const MapManager* arena = MapManager::instance.get();
    const int mapId = arena ? arena->curMapId : 0;
    // Layer 3 and zero-based row 4 give 3_5, the prefix shared by several of the events below.
    const std::string where = Vrel::TextFormat::Format("{0}_{1}", layer, row + 1);
    if (isDead) {
        // The stored count is raised before the event is sent, so the event includes this loss:
        // after two losses in a row it carries 3. A win sets the count back to 0.
        const int32_t inRow = EndLessDeepManager::EndLessContinuousDeadCount() + 1;
        EndLessDeepManager::SetEndLessContinuousDeadCount(inRow);
        EndLessDeepManager::AddEndLessDifficultyDeadCount(layer, 1);
        EventTracker::TrackEvent("Death", Vrel::TextFormat::Format("{0}|{1}|{2}", where, mapId, inRow));
    } else {
        EndLessDeepManager::SetEndLessContinuousDeadCount(0);
        EndLessDeepManager::PassOneDifficulty();
    }
    UserDataManager* user = UserDataManager::instance();
    const RoomType roomType = RoomEventManager::Instance().playerEnterOneRoomData.Value().roomType;
    // This event is held back during the battle guide and in a try-out; the events after it are
    // sent there too. A missing user counts as not being in the guide.
    if (!(user && user->InBattleGuide()) && !GameManager::isInTryOut)
        EventTracker::TrackEvent("TowerSettle",
                                 Vrel::TextFormat::Format(won ? "{0}|通关|{1}_{2}|{3}" : "{0}|死亡|{1}_{2}|{3}", where,
                                                          RoomTypeName(roomType),
                                                          RoomEventManager::Instance().GetSettleSentID(),
                                                          user ? user->PlayEndLessCount.Value() : 0));
    EventTracker::TrackEvent("Settleaccounts",
                             Vrel::TextFormat::Format("{0}|{1}|{2}", where, mapId, user ? user->PlayTimes.Value() : 0));
    EventTracker::TrackEvent("Equipment", where + EquipManager::GetEquipmentStr());

    const RunScoreMap scores = ScoreMap(GameOverPanel::calls.endLessScoreDic, won, "endless");
    totalscore = Total(scores);
    EventTracker::TrackEvent("TowerAchieve", std::to_string(totalscore));
    if (totalscore > Record<int32_t>(kMaxScoreKey, 0)) {
        Vrel::DataCoder::SaveValue(kMaxScoreKey, totalscore);
        newRecord[0] = true;
        // The timer captures a copy of the score and not the panel, so it still works if the panel
        // is closed within the 0.1 seconds.
        const int32_t best = totalscore;
        engine::Tweens::Timer(0.1f)->SetUpdate(true).OnComplete(
            [best] { AchievementManager::EqualAchievementValue(AchievementType::BestScore, best); });
    }
    Vrel::ExTools::SetText(textList.size() > 0 ? textList[0] : Ref<engine::Text>{}, std::to_string(totalscore));
    // A win below the layer's recommended power.
    if (won) {
        const auto layerRow = EndLessDeepManager::GetEndLessStaticInfo(layer);
        if (layerRow && RoleManager::Instance().GetFight() < layerRow->power)
            EventTracker::TrackEvent("TowerLeap", std::to_string(layer));
    }

    // Must come before ShowMarks, which reads all three record flags; the score's flag is set
    // above, time and kills here.
    KeepTimeAndKills(won, kMinEndTimeKey, kNoEndTime, kKillEnemyNumKey);
    ShowMarks();
    ShowScoreRows(scores);

    if (won) VrelGameService::ReportScore("Abyss Layer", layer);
    if (totalscore >= 1) ReportAboveBackup(kReportScoreBackupKey, WeaponBoard(" Score"), totalscore);
}

void GameOverChallengePanel::Init(bool _isDead) {
    isDead = _isDead;
    // Pushed on each call of Init, while SetEndLessScore alone does not push it.
    FightEvents::Current().Push(fight::DailyTask{kChallengeDoneTask, 1});
    SetIsSucceed(!isDead);
    SetEndLessScore(isDead);
    if (engine::Text* t = layerText.get()) Vrel::ExTools::AutoToText(t, "挑战模式_地图标题");
}

void GameOverChallengePanel::SetEndLessScore(bool _isDead) {
    isDead = _isDead;
    const bool won = !isDead;
    newRecord = {};
    engine::Tweens::Kill(this, true);
    DestroyChildren(scoreTrans.get());
    const int32_t row = PlayedRow();
    const RoomType roomType = RoomEventManager::Instance().playerEnterOneRoomData.Value().roomType;
    EventTracker::TrackEvent("ContestSettle",
                             Vrel::TextFormat::Format(won ? "{0}|通关|{1}_{2}|{3}" : "{0}|死亡|{1}_{2}|{3}", row + 1,
                                                      RoomTypeName(roomType),
                                                      RoomEventManager::Instance().GetSettleSentID(),
                                                      ChallengeModeManager::ChallengeModePlayCount()));
    if (GameManager::gameSchemaType == GameSchemaType::ChallengeModeSchma)
        EventTracker::TrackEvent(
            "ChallengeEquipment",
            Vrel::TextFormat::Format(
                "{0}|{1}", ChallengeModeManager::ChallengeModeIsDefaultEquip() ? "默认装备" : "自选装备", row + 1) +
                EquipManager::GetEquipmentStr() + (won ? "|通关" : "|死亡"));

    const RunScoreMap scores = ScoreMap(GameOverPanel::calls.challengeScoreDic, won, "challenge");
    totalscore = Total(scores);
    if (totalscore > Record<int32_t>(kMaxScoreKey, 0)) {
        Vrel::DataCoder::SaveValue(kMaxScoreKey, totalscore);
        newRecord[0] = true;
    }
    if (totalscore > 0) ReportAboveBackup(kReportScoreKey, WeaponBoard(" Challenge Score"), totalscore);
    Vrel::ExTools::SetText(textList.size() > 0 ? textList[0] : Ref<engine::Text>{}, std::to_string(totalscore));

    // A win counts the row just played. A loss in row 0 gives floor 0, which is neither kept nor
    // reported; a later loss takes lastOneMapRoomData, so a stored row of 3 gives floor 4.
    if (won)
        floor = row + 1;
    else
        floor = row == 0 ? 0 : RoomEventManager::Instance().lastOneMapRoomData.Value().row + 1;
    if (floor > Record<int32_t>(kMaxLayerKey, 0)) Vrel::DataCoder::SaveValue(kMaxLayerKey, floor);
    if (floor > 0) ReportAboveBackup(kReportLayerKey, WeaponBoard(" Challenge layer"), floor);

    KeepTimeAndKills(won, kMinEndTimeKey, 0.0f, kKillEnemyNumKey);
    ShowMarks();
    ShowScoreRows(scores);
}
