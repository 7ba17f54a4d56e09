// The challenge mode's own equipment: the saved set, the random draws and the use counts.
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StateRegistry.h"
#include "equipment/ChallengeRandomEquipPanel.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "framework/EnergyClock.h"
#include "framework/save/AutoSaveSortedDict.h"
#include "framework/save/DataCoder.h"
#include "framework/tables/StaticGroup.h"
#include "heroes/ProfessionManager.h"
#include "meta/modes/ChallengeEffectInfo.h"
#include "meta/modes/ChallengeModeEquipCustom.h"
#include "meta/modes/ChallengeModeManager.h"
#include "run/GameManager.h"
#include "run/RoomEventManager.h"
#include "ui/framework/UIManager.h"

namespace {
constexpr int32_t kPurple = static_cast<int32_t>(EquipQuality::Purple);
constexpr int32_t kChallengeChapter = 100;

using SavedSet = Vrel::AutoSaveSortedDict<int32_t, ChallengeSetPiece>;
using UseCounts = Vrel::AutoSaveSortedDict<int32_t, int64_t>;

// The lambda makes the first value and is also handed to the registry, so a value made again there
// carries the same save key.
SavedSet& SavedPieces() {
    auto make = [] { return SavedSet{ChallengeModeManager::kEquipDatasKey, {}}; };
    static auto value = make();
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::KeepAs(engine::StateLayer::Game, "ChallengeModeManager saved set", value, make, true);
    return value;
}

UseCounts& SavedUseCounts() {
    auto make = [] { return UseCounts{ChallengeModeManager::kEquipUseCountKey, {}}; };
    static auto value = make();
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::KeepAs(engine::StateLayer::Game, "ChallengeModeManager use counts", value, make, true);
    return value;
}

// Parts of the set are numbered from 1 to kEquipPartCount; 0 and anything beyond the count are
// refused. Part numbers read from the save pass through here before they become map keys.
bool IsSetPart(EquipPart part) {
    const auto p = static_cast<int32_t>(part);
    return p >= 1 && p <= kEquipPartCount;
}

// A preview of the row raised to the rank and level within its caps, marked with its row.
std::shared_ptr<EquipData> MakePiece(const std::shared_ptr<EquipInfo>& row, int32_t rank, int32_t lv) {
    auto piece = EquipManager::GetUpEquipData(EquipManager::GetEquipData(row), rank, lv);
    if (piece) piece->staticId = row->Id();
    return piece;
}

// Reads the profession from the table row of the set's weapon. Without a weapon or its row the
// result is 0, and GetCandidates then searches profession 0 alone.
int32_t SetWeaponProfession() {
    const auto& set = ChallengeModeManager::equipDatas();
    const auto it = set.find(EquipPart::Weapon);
    const auto row = it != set.end() && it->second ? it->second->StaticInfo() : nullptr;
    return row ? row->profession : 0;
}

// Null means there was no candidate, so callers check the result before making a piece from it.
template <class T> std::shared_ptr<T> Pick(const std::vector<std::shared_ptr<T>>& list) {
    if (list.empty()) return nullptr;
    return list[static_cast<size_t>(engine::Random::Gameplay().Range(0, static_cast<int>(list.size())))];
}

// Gives 0 when the hero limit row is missing or lists nobody.
int32_t PickProfession() {
    const auto heroes = ChallengeModeManager::GetChallengeModeProfession(ChallengeModeManager::kRoleLimitRow);
    if (heroes.empty()) return 0;
    return heroes[static_cast<size_t>(engine::Random::Gameplay().Range(0, static_cast<int>(heroes.size())))];
}

// Draws rows of one part: weapons of a random allowed hero, other parts for the set's weapon. The
// candidate lists are looked up once per profession, so a long draw stays cheap.
class RowDraw {
public:
    explicit RowDraw(EquipPart part) : part_(part) {}
    // For weapons the hero is picked first and the weapon second, so the chance is split by hero.
    // With two heroes, one with 2 weapons and one with 10, a weapon of the first comes up about 1
    // time in 4 and one of the second about 1 in 20.
    std::shared_ptr<EquipInfo> Next() {
        if (!IsSetPart(part_)) return nullptr;
        const int32_t profession = part_ == EquipPart::Weapon ? PickProfession() : SetWeaponProfession();
        auto it = candidates_.find(profession);
        if (it == candidates_.end())
            it = candidates_.emplace(profession, ChallengeModeManager::GetCandidates(part_, profession)).first;
        return Pick(it->second);
    }

private:
    EquipPart part_;
    std::map<int32_t, std::vector<std::shared_ptr<EquipInfo>>> candidates_;
};

bool HasId(const std::vector<std::shared_ptr<EquipData>>& list, int32_t id) {
    return std::any_of(list.begin(), list.end(), [id](const auto& p) { return p && p->Id() == id; });
}

void EnsureEquipmentTables() {
    if (!Vrel::StaticGroup<EquipInfo>::HasReloaded()) EquipManager::LoadTables();
}
} // namespace

std::shared_ptr<ChallengeModeEquipCustom> ChallengeModeEquipCustom::Find(int32_t weaponId) {
    using Group = Vrel::StaticGroup<ChallengeModeEquipCustom>;
    if (!Group::HasReloaded()) Group::ReloadFromJsonFile(kTablePath);
    return Group::GetStaticInfoById(weaponId);
}

// Builds the set from the save on the first call and returns the same map from then on. Callers
// change it in place, and a change reaches the save only through SaveEquipDatas.
EquippedMap& ChallengeModeManager::equipDatas() {
    // The map and its flag are kept as one value so they start over together; a flag left true
    // beside an emptied map would stop the saved set from being read again.
    struct Held {
        EquippedMap set;
        bool loaded = false;
    };
    static Held held;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "ChallengeModeManager equipment set", held, true);
    if (held.loaded) return held.set;
    // Set before the work, so an empty save or a part without a row is not looked up and logged
    // again on later calls.
    held.loaded = true;
    const auto& saved = SavedPieces().Value();
    // Leaves before the equipment tables are needed, so an empty set costs no table load.
    if (!saved || saved->empty()) return held.set;
    EnsureEquipmentTables();
    for (const auto& [part, piece] : *saved) {
        if (!IsSetPart(static_cast<EquipPart>(part)) || piece.staticId == 0) continue;
        auto row = EquipManager::GetEquipInfo(piece.staticId);
        if (!row) {
            engine::Log::Error("ChallengeModeManager: the saved challenge set's part " + std::to_string(part) +
                               " names equipment " + std::to_string(piece.staticId) +
                               ", which has no row; the part is empty");
            continue;
        }
        // The save holds just the row id, rank and level; the piece itself is rebuilt from the
        // table row.
        held.set[static_cast<EquipPart>(part)] = MakePiece(row, piece.equipRank, piece.lv);
    }
    return held.set;
}

// Writes the set as a whole, so a part that is absent or null in the map also disappears from the
// save.
void ChallengeModeManager::SaveEquipDatas() {
    std::map<int32_t, ChallengeSetPiece> pieces;
    for (const auto& [part, piece] : equipDatas()) {
        if (!piece) continue;
        // staticId names the table row the piece was made from, which is what equipDatas looks up
        // on loading; the piece's own id stands in when staticId is 0.
        pieces[static_cast<int32_t>(part)] =
            ChallengeSetPiece{piece->staticId ? piece->staticId : piece->Id(), piece->equipRank, piece->Lv()};
    }
    SavedPieces().SetValue(std::move(pieces));
}

std::vector<std::shared_ptr<EquipData>>& ChallengeModeManager::lastOneSetEquip() {
    static std::vector<std::shared_ptr<EquipData>> hand;
    [[maybe_unused]] static const bool kept =
        engine::StateRegistry::Keep(engine::StateLayer::Game, "ChallengeModeManager last hand", hand);
    return hand;
}

std::vector<int32_t> ChallengeModeManager::GetChallengeModeProfession(int32_t id) {
    auto row = ChallengeEffectInfo::Find(id);
    if (!row) {
        engine::Log::Error("ChallengeModeManager: no hero limit row " + std::to_string(id) + " in " +
                           ChallengeEffectInfo::kTablePath + "; no challenge set can be drawn");
        return {};
    }
    return row->role;
}

// Weapons must match the profession itself. Other parts also take the rows of its hundred and of
// 0: profession 203 searches 203, 200 and 0, while 200 searches 200 and 0.
std::vector<std::shared_ptr<EquipInfo>> ChallengeModeManager::GetCandidates(EquipPart part, int32_t profession) {
    EnsureEquipmentTables();
    const auto p = static_cast<int32_t>(part);
    auto rows = EquipManager::GetEquipmentInfoList(p, -1, profession, kPurple);
    if (part == EquipPart::Weapon) return rows;
    for (int32_t other : {profession / 100 * 100, 0}) {
        // Skips a profession already searched above; adding its rows twice would double their
        // chance of being picked.
        if (other == profession) continue;
        auto more = EquipManager::GetEquipmentInfoList(p, -1, other, kPurple);
        rows.insert(rows.end(), more.begin(), more.end());
    }
    return rows;
}

// Draws a single piece at hand rank without looking at the last hand or the use counts, and does
// not put it into the set.
std::shared_ptr<EquipData> ChallengeModeManager::RandomOneEquipForPart(EquipPart part) {
    auto row = RowDraw(part).Next();
    return row ? MakePiece(row, kHandRank, kRandomLv) : nullptr;
}

// Draws up to num pieces of one part. isAlldifferent bars repeats within the hand and isLastDiff
// bars pieces of the last hand, which is read here but not updated. The result can hold fewer than
// num pieces, so callers go by its size.
std::vector<std::shared_ptr<EquipData>> ChallengeModeManager::RandomOneSetEquip(int32_t num, EquipPart part,
                                                                                bool isAlldifferent, bool isLastDiff) {
    std::vector<std::shared_ptr<EquipData>> hand;
    if (num <= 0) return hand;
    const auto open = ProfessionManager::GetOpenProfession();
    const auto& last = lastOneSetEquip();
    // Looks at the hand as it stands at each call, so an accepted row can be refused on its next
    // draw. A weapon whose profession is not open passes while its use count is 0 and is refused
    // after that.
    auto refused = [&](const EquipInfo& row) {
        if (isAlldifferent && HasId(hand, row.Id())) return true;
        if (isLastDiff && HasId(last, row.Id())) return true;
        return part == EquipPart::Weapon && std::find(open.begin(), open.end(), row.profession) == open.end() &&
               ChallengeModeEquipUseCount(row.Id()) > 0;
    };
    // The ids a draw may still bring: once none is left, drawing on could only end at the cap
    // with whatever comes, so that end is taken at once.
    std::set<int32_t> left;
    if (isAlldifferent || isLastDiff) {
        // Must cover the same professions as RowDraw::Next: the limit row's heroes for weapons,
        // the set weapon's profession for other parts. Otherwise left could run empty while good
        // rows can still be drawn.
        std::vector<int32_t> heroes{SetWeaponProfession()};
        if (part == EquipPart::Weapon) heroes = GetChallengeModeProfession(kRoleLimitRow);
        for (int32_t hero : heroes)
            for (const auto& row : GetCandidates(part, hero))
                if (row && !refused(*row)) left.insert(row->Id());
    }
    int32_t draws = 0;
    RowDraw draw(part);
    // Rows are drawn and judged first; a piece is made only for an accepted row.
    while (static_cast<int32_t>(hand.size()) < num) {
        auto row = draw.Next();
        if (!row) {
            engine::Log::Error("ChallengeModeManager: part " + std::to_string(static_cast<int32_t>(part)) +
                               " has no purple candidates; the hand is empty");
            break;
        }
        ++draws;
        // With neither flag set a drawn row is taken as it comes, without the use count check or
        // the draw cap.
        if (isAlldifferent || isLastDiff) {
            // Takes one last row unjudged and ends the hand. With isAlldifferent, num 5 and
            // candidates 11 and 12, the first two pieces use up both ids, the third repeats one of
            // them, and the hand ends at 3.
            if (draws >= kMaxDraws || left.empty()) {
                hand.push_back(MakePiece(row, kHandRank, kRandomLv));
                engine::Log::Error(kNotEnoughError);
                break;
            }
            // The draw has already been counted, so a run of refused rows still reaches kMaxDraws
            // and the loop ends.
            if (refused(*row)) continue;
            // Only needed when repeats are barred; otherwise the same id may be drawn again and
            // stays in left.
            if (isAlldifferent) left.erase(row->Id());
        }
        hand.push_back(MakePiece(row, kHandRank, kRandomLv));
    }
    return hand;
}

// A null piece leaves a null entry in the map, which SaveEquipDatas passes over, so the part is
// saved as empty.
void ChallengeModeManager::ChooseOneEquip(EquipPart part, std::shared_ptr<EquipData> piece) {
    equipDatas()[part] = std::move(piece);
    SaveEquipDatas();
}

// One profession is picked for the whole set and passed to each part directly, so the other parts
// do not depend on the old weapon or on the order of the loop.
void ChallengeModeManager::RandomAllEquip() {
    const int32_t profession = PickProfession();
    auto& set = equipDatas();
    for (int32_t p = 1; p <= kEquipPartCount; ++p) {
        const auto part = static_cast<EquipPart>(p);
        // A part without candidates keeps the piece it had.
        if (auto row = Pick(GetCandidates(part, profession))) set[part] = MakePiece(row, kSetRank, kRandomLv);
    }
    SaveEquipDatas();
}

// A weapon is replaced within the profession of the given piece, or of a random allowed hero when
// there is none; other parts follow the set's weapon. The old row is not excluded, so the same one
// can come back.
std::shared_ptr<EquipData> ChallengeModeManager::RandomOneEquip(EquipPart part,
                                                                const std::shared_ptr<EquipData>& piece) {
    const auto row = piece ? piece->StaticInfo() : nullptr;
    const int32_t profession =
        part == EquipPart::Weapon ? (row ? row->profession : PickProfession()) : SetWeaponProfession();
    auto drawn = Pick(GetCandidates(part, profession));
    return drawn ? MakePiece(drawn, kSetRank, kRandomLv) : nullptr;
}

void ChallengeModeManager::ChangeOneEquip(EquipPart part) {
    if (!IsSetPart(part)) return;
    auto& set = equipDatas();
    // Indexing an empty part adds a null entry, which RandomOneEquip accepts as no piece. The old
    // piece is given up only once a new one exists.
    if (auto next = RandomOneEquip(part, set[part]))
        set[part] = std::move(next);
    else
        engine::Log::Error("ChallengeModeManager: no purple candidate to replace part " +
                           std::to_string(static_cast<int32_t>(part)) + "; the piece stays");
    SaveEquipDatas();
}

// An id that was never counted reads as 0, and asking does not add an entry.
int64_t ChallengeModeManager::ChallengeModeEquipUseCount(int32_t equipID) {
    const auto& counts = SavedUseCounts().Value();
    if (!counts) return 0;
    const auto it = counts->find(equipID);
    return it == counts->end() ? 0 : it->second;
}

void ChallengeModeManager::AddChallengeModeEquipUseCount(int32_t equipID, int64_t count) {
    auto& saved = SavedUseCounts();
    if (!saved.Value()) saved.SetValue(std::map<int32_t, int64_t>{});
    (*saved.Value())[equipID] += count;
    // The count was changed inside the map and not through SetValue, so it has to be saved
    // explicitly.
    saved.Save();
}

// Spends one play, switches the game to the challenge mode, draws a full set and opens the
// equipment panel on it.
bool ChallengeModeManager::StartRandomChallenge() {
    auto clock = challengeModeCountClock();
    {
        // The play spent and the mode it starts land together.
        Vrel::DataCoder::Group together;
        // Comes before any other change, so without a play to spend the mode, the chapter and the
        // set stay as they were.
        if (!clock || !clock->CutEnergy(1)) {
            engine::Log::Error("ChallengeModeManager: no challenge play to spend; the random challenge does not start");
            return false;
        }
        SetChallengeModeIsDefaultEquip(false);
        GameManager::isNewGame = true;
        GameManager::gameSchemaType = GameSchemaType::ChallengeModeSchma;
        GameManager::userChooseSchemaType.SetValue(GameSchemaType::ChallengeModeSchma);
        RoomEventManager::SetCurChapterFloor(kChallengeChapter, 1);
        // Drawn inside the group because it saves the new set, which belongs with the spent play.
        RandomAllEquip();
    }
    // Opened after the group's scope has ended, so the panel's own work is not part of the grouped
    // save.
    auto* ui = UIManager::Instance();
    auto* panel = ui ? ui->OpenUIForms<ChallengeRandomEquipPanel>(UIPanelType::ChallengeRandomEquipPanel) : nullptr;
    if (!panel) {
        engine::Log::Error("ChallengeModeManager: the challenge equipment panel did not open");
        return false;
    }
    panel->Init();
    return true;
}
