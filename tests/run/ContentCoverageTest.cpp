// The shipped content reaches what the game builds: every row a player can meet is on a road from
// the world map, and every script verb and effect kind is used by something a player can meet.
// The tables are read by the game's own readers; the rules run over what they loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/cards/PropManager.h"
#include "battle/cards/SkillInfo.h"
#include "battle/skills/SkillScript.h"
#include "battle/skills/SkillSystem.h"
#include "battle/units/EnemyTableInfo.h"
#include "battle/units/SkillAttribute.h"
#include "engine/core/GameObject.h"
#include "equipment/EquipData.h"
#include "framework/tables/IniReader.h"
#include "framework/tables/StaticGroup.h"
#include "heroes/ProfessionManager.h"
#include "map/arena/ArenaMapFile.h"
#include "map/arena/ArenaTemplates.h"
#include "map/arena/MapManager.h"
#include "map/arena/StageTableInfo.h"
#include "map/chapter/ChapterMapTables.h"
#include "run/RoomTables.h"
#include "tests/battle/skills/CodeOnlyVerbs.h"
#include "tests/support/TestEnv.h"
#include "ui/devtools/Fps_Display.h"
#include "ui/mainscene/FightingPanel.h"

namespace {

// An ordered map keyed by id, so every walk goes in ascending id order and the failure lists come
// out the same way each time. Copying or erasing entries handles only the shared pointers; the row
// objects themselves are shared with whoever else holds them.
template <class T> using Rows = std::map<int32_t, std::shared_ptr<T>>;

// Loads one table through the game's own StaticGroup and returns a separate id-to-row map, so a
// test can erase entries without touching the group's own container. A failed load is reported
// with EXPECT, since a gtest ASSERT needs a function returning void; the copy then goes on with
// whatever Infos() holds.
template <class T> Rows<T> Load(const std::string& path) {
    EXPECT_TRUE(Vrel::StaticGroup<T>::ReloadFromJsonFile(path)) << path;
    Rows<T> rows;
    for (const auto& [id, row] : Vrel::StaticGroup<T>::Infos()) rows[id] = row;
    return rows;
}

// What the tables hold, as loaded; a test may take rows out before the rules run.
struct Content {
    Rows<StoryMapStaticInfo> storyMaps;
    Rows<MapStaticInfo> mapBlocks;
    Rows<RoomStaticInfo> rooms;
    Rows<EventStaticInfo> events;
    Rows<StageTableInfo> stages;
    Rows<EnemyTableInfo> enemies;
    Rows<ProfessionInfo> heroes;
    Rows<SkillTableInfo> cards;
    Rows<PropTableInfo> props;
    Rows<SkillEffectInfo> effectRows;
    Rows<EquipInfo> equipment;
    // The key is the file name without its extension: Map/1005.json is held under "1005", the text
    // a stage row's scene is matched against.
    std::map<std::string, std::shared_ptr<ArenaMapFile>> mapFiles; // by scene
    // Borrowed pointers into the SkillSystem's skillGroupInfos, which owns the groups. The system
    // must stay alive and keep its groups for as long as this Content is used.
    std::map<int, const SkillStruct::SkillGroupInfo*> scripts;
    std::vector<std::shared_ptr<const SkillScript::Method>> verbs;
    // Upper end of the chapter range the rules walk, 1 up to and including this number. Story rows
    // outside that range count as not on the world map.
    int worldMapChapters = FightingPanel::kChapterCount;

    // Needs a system whose skill groups are already loaded, because the scripts are taken from it
    // and not read here. Load problems are recorded as test failures and loading goes on, so one
    // bad file does not hide the others.
    static Content LoadShipped(const SkillSystem& system) {
        Content c;
        c.storyMaps = Load<StoryMapStaticInfo>(StoryMapStaticInfo::kTablePath);
        c.mapBlocks = Load<MapStaticInfo>(MapStaticInfo::kTablePath);
        c.rooms = Load<RoomStaticInfo>(RoomStaticInfo::kTablePath);
        c.events = Load<EventStaticInfo>(EventStaticInfo::kTablePath);
        c.stages = Load<StageTableInfo>(StageTableInfo::kTablePath);
        c.enemies = Load<EnemyTableInfo>(EnemyManager::kTablePath);
        c.heroes = Load<ProfessionInfo>(ProfessionManager::kTableProfession);
        c.cards = Load<SkillTableInfo>(SkillTableInfo::kTablePath);
        c.props = Load<PropTableInfo>(PropTableInfo::kTablePath);
        c.effectRows = Load<SkillEffectInfo>(SkillEffectInfo::kTablePath);
        c.equipment = Load<EquipInfo>(EquipInfo::kTablePath);
        // The folder is listed through the real file system, but each file is then read by its
        // asset path, so the reading goes through the same reader as the tables.
        const std::filesystem::path folder = std::filesystem::path(arpg::test::SourceAssetsDir()) / "Map";
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() != ".json") continue;
            const std::string scene = entry.path().stem().string();
            const std::string path = "Map/" + scene + ".json";
            // A file that cannot be read skips parsing and becomes nullopt, so the check below
            // fails with an empty error text; a file that reads but does not parse fails with the
            // parser's message.
            const auto text = Vrel::IniReader::ReadSmartText(path);
            std::string error;
            auto parsed = text ? ArenaMapFile::Parse(*text, path, &error) : std::nullopt;
            EXPECT_TRUE(parsed) << path << ": " << error;
            // A file that did not parse gets no entry, so stages using its scene bring no enemies,
            // and rules further down may fail because of it.
            if (parsed) c.mapFiles[scene] = std::make_shared<ArenaMapFile>(std::move(*parsed));
        }
        // The first group with an id wins; later groups with the same id are ignored.
        for (const auto& group : system.skillGroupInfos)
            if (!c.scripts.count(group->id)) c.scripts[group->id] = group.get();
        // The game's own verbs, without what other tests register in the shared registry.
        SkillScript::Registry game;
        // A local registry, filled only here, keeps the verb list the same whichever tests ran
        // earlier in the process.
        SkillScript::RegisterGameVerbs(game);
        // Verbs listed in kCodeOnlyVerbs, matched on class and name together, are left out, so no
        // rule asks for a script that uses them.
        for (const auto& verb : game.Declared())
            if (!kCodeOnlyVerbs.count({verb->className, verb->name})) c.verbs.push_back(verb);
        return c;
    }
};

// The hero weapons' powers: each is switched on by a positive value of its attribute, which no
// table need name, so the tables alone cannot say the power is missing. The family is the
// profession's hundreds: 1 blades, 2 bows, 3 staves.
struct WeaponPower {
    // Wording for the failure message only; nothing is looked up by it.
    const char* power;
    // Compared with a card's job divided by 100 in whole numbers, so a job of 301 falls in family
    // 3.
    int family;
    // The effect kind that must turn up among the kinds given by cards of this family.
    SkillAttribute attribute;
};
using A = SkillAttribute;
// Used twice: ReachKinds adds every attribute here to the defined kinds, and the weapon rule looks
// each one up among the kinds of its own family. A power added here is therefore demanded by both
// rules.
constexpr WeaponPower kWeaponPowers[] = {
    {"shadow clone on attack", 1, A::AttackShadowChance},
    {"shadow counter when hurt", 1, A::HurtShadowCounterChance},
    {"shadow counter on dodge", 1, A::DodgeShadowCounterChance},
    {"fire sword blades", 1, A::FireSwordDamage},
    {"water sword blades", 1, A::WaterSwordDamage},
    {"wind sword blades", 1, A::WindSwordDamage},
    {"earth sword blades", 1, A::EarthSwordDamage},
    {"drain", 1, A::DrainRange},
    {"fire ball blades", 2, A::FireBallDamage},
    {"ice ball blades", 2, A::IceBallDamage},
    {"earth ball blades", 2, A::EarthBallDamage},
    {"wind ball blades", 2, A::WindBallDamage},
    {"fire orbiting shot", 2, A::FireOrbChance},
    {"frost orbiting shot", 2, A::FrostOrbChance},
    {"whirlwind orbiting shot", 2, A::WhirlwindOrbChance},
    {"earth orbiting shot", 2, A::EarthOrbChance},
    {"fire pet", 3, A::FirePetAttackFactor},
    {"water pet", 3, A::WaterPetAttackFactor},
    {"wind pet", 3, A::WindPetAttackFactor},
    {"earth pet", 3, A::EarthPetAttackFactor},
    {"chain lightning", 3, A::WindSpellChainDamage},
};

// The rows a player can reach, worked out from the world map down.
struct Reach {
    // Chapters from 1 to the world map's count that have at least one story row.
    std::set<int> storyChapters;
    // Every boss room is also a map room, as both places that fill bossRooms add the same id to
    // mapRooms.
    std::set<int32_t> mapRooms, bossRooms;
    // Filled from the story rows only. Boss rooms listed by a map block carry no chapter here, so
    // they count for "a boss is on a boss room" but not for a chapter having its own boss.
    std::map<int, std::set<int32_t>> chapterBossRooms;
    // bossStages is a subset of stages: the stages in the pools of boss rooms.
    std::set<int32_t> stages, bossStages;
    // bossRoomEnemies holds only what the waves of boss stages place. A monster that is merely
    // summoned goes into enemies alone, so a boss that is only ever summoned still fails the boss
    // room rule.
    std::set<int32_t> enemies, bossRoomEnemies;
    std::set<int> scripts;
    std::set<std::string> usedVerbs; // "Class::Verb"
    // Each list added to givenKinds is added to definedKinds as well, so the kinds in definedKinds
    // but not in givenKinds are exactly those a player cannot get.
    std::set<int32_t> definedKinds, givenKinds;
    // Per weapon family, the kinds its cards give (offered or given by an item in use).
    std::map<int, std::set<int32_t>> familyKinds;

    // Works downwards, and each step reads what the one before it filled: map cells give rooms,
    // rooms give stages, stages give enemies, and enemies give scripts. Changing the order would
    // leave later sets short without any error.
    explicit Reach(const Content& c) {
        for (const auto& [id, row] : c.storyMaps) {
            if (row->chapter < 1 || row->chapter > c.worldMapChapters) continue;
            storyChapters.insert(row->chapter);
            for (const RoomInfo& room : row->roomInfo) {
                // A room id of 0 marks a cell with no room; keeping it would put a room 0 on the
                // map.
                if (room.roomID == 0) continue;
                mapRooms.insert(room.roomID);
                if (room.GetRoomType() == RoomType::BossRoom) {
                    bossRooms.insert(room.roomID);
                    chapterBossRooms[row->chapter].insert(room.roomID);
                }
            }
        }
        // Map blocks are taken without a chapter check, so every room they list counts as reached.
        for (const auto& [id, block] : c.mapBlocks) {
            // The list holds pointers so that the id lists are not copied. bossId is left out
            // because its ids go into two sets just below.
            for (const auto* list : {&block->storyId, &block->eventId, &block->boxId, &block->eliteId, &block->storeId,
                                     &block->campId, &block->battleId})
                mapRooms.insert(list->begin(), list->end());
            mapRooms.insert(block->bossId.begin(), block->bossId.end());
            bossRooms.insert(block->bossId.begin(), block->bossId.end());
        }
        // The walk is over the room table, not the map, so a room id on the map without a row adds
        // no stages.
        for (const auto& [id, room] : c.rooms) {
            if (!mapRooms.count(id)) continue;
            stages.insert(room->scene.begin(), room->scene.end());
            // A stage shared by a normal room and a boss room counts as a boss stage.
            if (bossRooms.count(id)) bossStages.insert(room->scene.begin(), room->scene.end());
        }
        // A hero's try-out fight is reached from the hero page.
        for (const auto& [id, hero] : c.heroes)
            if (hero->isOpen == 1 && hero->tryOutMapId != 0) stages.insert(hero->tryOutMapId);
        for (int32_t stage : stages) {
            // A stage with no row, no map file or no matching spawn group gives an empty set, so
            // nothing is added for it.
            auto spawned = Spawned(c, stage);
            enemies.insert(spawned.begin(), spawned.end());
            if (bossStages.count(stage)) bossRoomEnemies.insert(spawned.begin(), spawned.end());
        }
        // The developer console's punching bag and the arena's stand-in for an unknown marker are
        // named by the code.
        enemies.insert({Fps_Display::kPunchingBagEnemy, MapManager::kFallbackMonsterId});
        // Summoned and split monsters come with the one that calls them.
        for (bool grew = true; grew;) {
            // Passes repeat until one adds nothing. If enemy 30 calls 20 and 20 calls 10, the
            // first pass goes by 20 before it is marked, so 10 is found only in the second.
            grew = false;
            for (const auto& [id, enemy] : c.enemies) {
                // The size check must come before the two reads below, which need elements 0 and
                // 1.
                if (!enemies.count(id) || enemy->eventInfo.size() < 2) continue;
                // Only with 1 or 2 in the first element is the second taken as an enemy id; other
                // event rows bring no enemy.
                if (enemy->eventInfo[0] == 1 || enemy->eventInfo[0] == 2)
                    grew |= enemies.insert(enemy->eventInfo[1]).second;
            }
        }
        // Must follow the summoning loop: the scripts of a summoned monster count only if that
        // monster is already in enemies.
        ReachScripts(c);
        ReachKinds(c);
    }

    // The enemies the waves of a stage bring: the markers of the groups its wave cell names.
    static std::set<int32_t> Spawned(const Content& c, int32_t stageId) {
        std::set<int32_t> out;
        auto stage = c.stages.find(stageId);
        if (stage == c.stages.end()) return out;
        auto file = c.mapFiles.find(stage->second->scene);
        if (file == c.mapFiles.end()) return out;
        std::set<int> groups;
        // Only groups named by a wave count. A group that stands in the map file but is named by
        // no wave of this stage brings no enemies.
        for (const auto& wave : stage->second->stageBattleTypeInfo.createMonsterInfos) groups.insert(wave.group);
        for (const ArenaSpawnGroup& group : file->second->monster) {
            if (!groups.count(group.group)) continue;
            // A marker that the map file cannot turn into an enemy id is skipped here; the
            // constructor adds the fallback monster on its own.
            for (const ArenaPointEntry& spawn : group.spawns)
                if (auto enemy = file->second->EnemyIdOf(spawn.id)) out.insert(*enemy);
        }
        return out;
    }

    // Enemy scripts are reached through placed enemies; every other script (heroes, pets, clones,
    // buffs) is named by the game's code and counts as reached. Scripts a reached script starts
    // with UseSkill are reached too.
    void ReachScripts(const Content& c) {
        // Holds the scripts of all enemies, placed or not. It tells an enemy script nobody reaches
        // from one started by code: a script named only by an unplaced enemy is in here but not in
        // scripts, so the seeding below leaves it out.
        std::set<int> enemyScripts;
        // Gathers every script id an enemy row names: attacks, health triggers, and the begin and
        // dead events. An id with no script behind it does no harm, since the later loops walk
        // only the scripts that exist.
        auto scriptsOf = [](const EnemyTableInfo& e) {
            std::set<int> ids;
            for (const auto& group : e.skillGroup) ids.insert(group.begin(), group.end());
            for (const HpTrigger& t : e.hpTriggers) ids.insert(t.id);
            ids.insert(e.beginEventId);
            ids.insert(e.deadEventId);
            return ids;
        };
        for (const auto& [id, enemy] : c.enemies) {
            const auto ids = scriptsOf(*enemy);
            enemyScripts.insert(ids.begin(), ids.end());
            if (enemies.count(id)) scripts.insert(ids.begin(), ids.end());
        }
        for (const auto& [id, group] : c.scripts)
            if (!enemyScripts.count(id)) scripts.insert(id);
        for (bool grew = true; grew;) {
            // Same repeat-until-stable loop as for summoned enemies, because a script started with
            // UseSkill may have a lower id than the one starting it and so be passed before it is
            // marked.
            grew = false;
            for (const auto& [id, group] : c.scripts) {
                if (!scripts.count(id)) continue;
                // keys lists the timeline's entries and dic holds the actions of each, so the walk
                // relies on every key being present in dic.
                for (const auto& key : group->skillTimeLine->keys)
                    for (const auto& action : group->skillTimeLine->dic.at(key)) {
                        // Actions without a bound method or without arguments start nothing. The
                        // argument list must hold at least one value, because front() is read
                        // next.
                        if (!action.method || action.method->name != "UseSkill" || !action.args) continue;
                        // The link is followed only when the first argument is an int, which is
                        // the id of the script to start.
                        if (const int* next = std::get_if<int>(&action.args->front()))
                            grew |= scripts.insert(*next).second;
                    }
            }
        }
        // Runs after the closure is complete; collecting verbs any earlier would miss those used
        // only by scripts that are reached through other scripts.
        for (const auto& [id, group] : c.scripts) {
            if (!scripts.count(id)) continue;
            for (const auto& key : group->skillTimeLine->keys)
                for (const auto& action : group->skillTimeLine->dic.at(key))
                    if (action.method) usedVerbs.insert(action.method->className + "::" + action.method->name);
        }
    }

    // The kinds the card, prop and equipment-effect tables define, and those a player can get: an
    // offered card, a card an item in use gives, an offered prop, an item in use's effect rows.
    void ReachKinds(const Content& c) {
        // Adds the kinds of all records in a list, skipping null records. Only the presence of a
        // kind counts, not its value.
        auto add = [](std::set<int32_t>& into, const SkillInfoList& list) {
            for (const auto& record : list)
                if (record)
                    for (const auto& [kind, info] : record->infos.dic) into.insert(static_cast<int32_t>(kind));
        };
        // Ids that items in use point at. They are only tested for membership later, so an id that
        // matches no row has no effect.
        std::set<int32_t> gotCards, gotEffectRows;
        for (const auto& [id, item] : c.equipment) {
            if (item->open != 1) continue;
            gotCards.insert(item->skill);
            for (int32_t row : {item->effect1, item->effect2, item->effect3, item->attribute})
                gotEffectRows.insert(row);
        }
        // Without this, a power whose attribute appears in no table would never be defined, and
        // the effect kind rule would stay silent about it.
        for (const WeaponPower& p : kWeaponPowers) definedKinds.insert(static_cast<int32_t>(p.attribute));
        for (const auto& [id, card] : c.cards) {
            add(definedKinds, card->effect1);
            add(definedKinds, card->effect2);
            // A card that is not offered still gives its kinds when an item in use names it as its
            // skill.
            if (card->isOpen == 1 || gotCards.count(id)) {
                add(givenKinds, card->effect1);
                add(givenKinds, card->effect2);
                // Whole-number division, so jobs 300 to 399 share family 3. Only cards feed this
                // map; the same kind on a prop or an equipment effect row does not satisfy the
                // weapon rule.
                add(familyKinds[card->job / 100], card->effect1);
                add(familyKinds[card->job / 100], card->effect2);
            }
        }
        for (const auto& [id, prop] : c.props) {
            add(definedKinds, prop->effect);
            if (prop->isOpen == 1) add(givenKinds, prop->effect);
        }
        // An effect row is taken at levels 1 to 4, and a level without a list is skipped. Once an
        // item in use names the row, the kinds of all its levels count as given.
        for (const auto& [id, row] : c.effectRows)
            for (int lv = 1; lv <= 4; ++lv)
                if (const SkillInfoList* list = row->Effects(lv)) {
                    add(definedKinds, *list);
                    if (gotEffectRows.count(id)) add(givenKinds, *list);
                }
    }
};

// A spawn marker stands on the floor when its cell is a grid tile that is not water or lava and no
// obstacle stands on it.
std::vector<std::string> SpawnsOffTheFloor(const std::string& scene, const ArenaMapFile& file) {
    std::vector<std::string> out;
    // Turns a position into grid indices, x into i and z into j. Cells are 2 units wide and
    // centred on even coordinates: x = 4.9 gives 2.45 and cell 2, while x = 5 gives 2.5, which
    // lround takes away from zero to cell 3.
    auto cellOf = [](const engine::Vector3& p) {
        return std::pair<int, int>{static_cast<int>(std::lround(p.x / 2)), static_cast<int>(std::lround(p.z / 2))};
    };
    std::set<std::pair<int, int>> blocked;
    // Obstacles go through the same rounding as the spawns, so both land on the same cell when
    // they overlap.
    for (const ArenaPlacedEntry& b : file.barrier) blocked.insert(cellOf(b.pos));
    for (const ArenaSpawnGroup& group : file.monster)
        for (const ArenaPointEntry& spawn : group.spawns) {
            const auto [i, j] = cellOf(spawn.pos);
            std::string why;
            // The bounds come first in the chain because the next test indexes tile[i][j]. Only
            // the first matching reason is reported for a spawn.
            if (i < 0 || j < 0 || i >= file.Rows() || j >= file.Entries())
                why = "off the grid";
            else if (IsLiquidTile(file.NameOf(file.tile[i][j].id).value_or("")))
                why = "on water or lava";
            else if (blocked.count({i, j}))
                why = "on an obstacle";
            if (!why.empty())
                out.push_back("map " + scene + " group " + std::to_string(group.group) + " spawn at (" +
                              std::to_string(i) + ", " + std::to_string(j) + ") " + why);
        }
    return out;
}

// The bosses a chapter's boss rooms bring.
std::set<int32_t> ChapterBosses(const Content& c, const Reach& r, int chapter) {
    std::set<int32_t> out;
    auto rooms = r.chapterBossRooms.find(chapter);
    // A chapter with no boss room on its story rows yields an empty set, which the chapter boss
    // rule then reports.
    if (rooms == r.chapterBossRooms.end()) return out;
    for (int32_t id : rooms->second) {
        auto room = c.rooms.find(id);
        if (room == c.rooms.end()) continue;
        // Other monsters can spawn in a boss room's stages, so each spawned enemy is checked
        // against its row and kept only if its type is Boss.
        for (int32_t stage : room->second->scene)
            for (int32_t enemy : Reach::Spawned(c, stage))
                if (auto e = c.enemies.find(enemy); e != c.enemies.end() && e->second->type == EnemyType::Boss)
                    out.insert(enemy);
    }
    return out;
}

// The verbs an enemy's own scripts call (its attacks and its health triggers).
std::set<std::string> VerbsOf(const Content& c, const EnemyTableInfo& enemy) {
    // Narrower than the id list in ReachScripts: begin and dead events are left out, and scripts
    // started through UseSkill are not followed.
    std::set<int> ids;
    for (const auto& group : enemy.skillGroup) ids.insert(group.begin(), group.end());
    for (const HpTrigger& t : enemy.hpTriggers) ids.insert(t.id);
    // Bare verb names without their class, held in a set, so neither the order nor the number of
    // calls sets two bosses apart.
    std::set<std::string> verbs;
    for (int id : ids) {
        auto script = c.scripts.find(id);
        if (script == c.scripts.end()) continue;
        for (const auto& key : script->second->skillTimeLine->keys)
            for (const auto& action : script->second->skillTimeLine->dic.at(key))
                if (action.method) verbs.insert(action.method->name);
    }
    return verbs;
}

// The fight rooms a room of a chapter's map can lead to: itself for a fight room, the rooms the
// fights of its events' series are drawn from in that chapter for a room that opens an event.
std::set<int32_t> FightRoomsOf(const Content& c, const RoomInfo& cell, int chapter) {
    const RoomType kind = cell.GetRoomType();
    // A normal or elite room answers with its own id even if it has no row, so the pool check can
    // report it as holding 0 stages. Every other kind, a boss room included, leads only to the
    // fights of its event series.
    if (kind == RoomType::NormalRoom || kind == RoomType::EliteRoom) return {cell.roomID};
    std::set<int32_t> out;
    auto room = c.rooms.find(cell.roomID);
    if (room == c.rooms.end()) return out;
    std::set<int32_t> series;
    // The link to the event table is the series number: a room names series, and each fight event
    // with one of them may be drawn.
    for (const auto& unit : room->second->group) series.insert(unit.eventSeries);
    for (const auto& [id, event] : c.events)
        if (event->type == EventType::Fight && series.count(event->series))
            for (const EventScene& at : event->scene)
                if (at.chapter == chapter) out.insert(at.roomID);
    return out;
}

// A run meets a chapter's floors in order, one room a row, and draws each fight's stage from its
// room's pool, leaving out the stages it has fought. Per floor, the fights a run can meet so far
// against the pools: a room's own stages, and the floor's stages in all.
std::vector<std::string> PoolsShortOfTheFights(const Content& c) {
    std::vector<std::string> out;
    // Both levels are ordered maps, so a chapter's floors are walked from the lowest up, which the
    // running count of meetings depends on.
    std::map<int, std::map<int, std::vector<const StoryMapStaticInfo*>>> floors; // chapter, floor, rows
    for (const auto& [id, row] : c.storyMaps)
        if (row->chapter >= 1 && row->chapter <= c.worldMapChapters)
            floors[row->chapter][row->floor].push_back(row.get());
    for (auto& [chapter, byFloor] : floors) {
        // Declared inside the chapter loop, so the count starts again for each chapter but carries
        // on from floor to floor.
        std::map<int32_t, int> meets; // over the run so far
        for (auto& [floor, rows] : byFloor) {
            const std::string where = "chapter " + std::to_string(chapter) + " floor " + std::to_string(floor);
            // Unlike meets, these two start afresh on each floor.
            int fights = 0;
            std::set<int32_t> pool;
            for (const StoryMapStaticInfo* row : rows) {
                // A set for each row: a player takes one room a row, so a room found in two cells
                // of the same row is still met only once there.
                std::set<int32_t> rooms;
                for (const RoomInfo& cell : row->roomInfo) {
                    const auto leads = FightRoomsOf(c, cell, chapter);
                    rooms.insert(leads.begin(), leads.end());
                }
                // The bool adds 0 or 1, so a row counts as one fight however many fight rooms it
                // offers.
                fights += !rooms.empty();
                for (int32_t id : rooms) {
                    // Worst case: the run is assumed to meet this room on every row that can lead
                    // to it.
                    ++meets[id];
                    if (auto room = c.rooms.find(id); room != c.rooms.end())
                        pool.insert(room->second->scene.begin(), room->second->scene.end());
                }
            }
            // Compares the floor's fights with its distinct stages: three rows with fights whose
            // rooms share stages 101 and 102 give 2 stages for 3 fights and fail. Equal numbers
            // pass.
            if (fights > static_cast<int>(pool.size()))
                out.push_back(where + ": " + std::to_string(pool.size()) + " stages for " + std::to_string(fights) +
                              " fights");
            // Covers every room met so far, not just those on this floor, so a room that has run
            // short is reported again on each later floor of the chapter.
            for (const auto& [id, count] : meets) {
                auto room = c.rooms.find(id);
                // A room without a row holds 0 stages, so a single meeting is enough to fail it.
                const size_t held = room == c.rooms.end() ? 0 : room->second->scene.size();
                if (count > static_cast<int>(held))
                    out.push_back(where + ": room " + std::to_string(id) + " holds " + std::to_string(held) +
                                  " stages for " + std::to_string(count) + " fights");
            }
        }
    }
    return out;
}

// One check on the loaded content. The texts it returns are matched literally, against the waiting
// list in Judge and against the expected lines in the test, so rewording a message or a name means
// changing those too.
struct Rule {
    const char* name;
    // Returns one text for each thing missing; an empty list means the rule holds.
    std::function<std::vector<std::string>(const Content&, const Reach&)> failures;
    // Rows still waiting for their content; this list only shrinks.
    std::set<std::string> waiting;
};

// Every waiting list here is empty, so any failure of any rule fails the shipped content test. A
// new rule needs all three parts: its name, its check and its waiting list.
std::vector<Rule> Rules() {
    return {
        {"a chapter on the world map has a story map",
         [](const Content& c, const Reach& r) {
             std::vector<std::string> out;
             for (int chapter = 1; chapter <= c.worldMapChapters; ++chapter)
                 if (!r.storyChapters.count(chapter)) out.push_back("chapter " + std::to_string(chapter));
             return out;
         },
         {}},
        {"a room pool is on a chapter map",
         [](const Content& c, const Reach& r) {
             std::vector<std::string> out;
             // Goes through the whole table and not the reached set, since the rows to report are
             // those that no road led to.
             for (const auto& [id, room] : c.rooms)
                 if (!r.mapRooms.count(id)) out.push_back("room " + std::to_string(id));
             return out;
         },
         {}},
        {"a stage is in a room pool",
         [](const Content& c, const Reach& r) {
             std::vector<std::string> out;
             // Besides room pools, the try-out stages of open heroes are in the reached set and
             // pass here.
             for (const auto& [id, stage] : c.stages)
                 if (!r.stages.count(id)) out.push_back("stage " + std::to_string(id));
             return out;
         },
         {}},
        {"an enemy is in a stage",
         [](const Content& c, const Reach& r) {
             std::vector<std::string> out;
             for (const auto& [id, enemy] : c.enemies)
                 if (!r.enemies.count(id)) out.push_back("enemy " + std::to_string(id));
             return out;
         },
         {}},
        {"a boss is on a boss room",
         [](const Content& c, const Reach& r) {
             std::vector<std::string> out;
             // Checks the enemies of boss stages and not the wider enemies set, so a boss placed
             // only in ordinary fights is reported.
             for (const auto& [id, enemy] : c.enemies)
                 if (enemy->type == EnemyType::Boss && !r.bossRoomEnemies.count(id))
                     out.push_back("boss enemy " + std::to_string(id));
             return out;
         },
         {}},
        {"a chapter has a boss of its own",
         [](const Content& c, const Reach& r) {
             std::vector<std::string> out;
             std::map<int32_t, std::set<int>> chaptersOf;
             // All chapters must be gathered before any is judged, since a boss may turn up again
             // in a later chapter.
             for (int chapter = 1; chapter <= c.worldMapChapters; ++chapter)
                 for (int32_t boss : ChapterBosses(c, r, chapter)) chaptersOf[boss].insert(chapter);
             for (int chapter = 1; chapter <= c.worldMapChapters; ++chapter) {
                 const auto bosses = ChapterBosses(c, r, chapter);
                 // A chapter passes if at least one of its bosses appears in that chapter alone.
                 // none_of is true for an empty set, so a chapter without bosses is reported as
                 // well.
                 if (std::none_of(bosses.begin(), bosses.end(),
                                  [&](int32_t boss) { return chaptersOf[boss].size() == 1; }))
                     out.push_back("chapter " + std::to_string(chapter));
             }
             return out;
         },
         {}},
        {"no two bosses call the same verbs",
         [](const Content& c, const Reach&) {
             std::vector<std::string> out;
             std::map<std::set<std::string>, int32_t> seen;
             for (const auto& [id, enemy] : c.enemies) {
                 if (enemy->type != EnemyType::Boss) continue;
                 // emplace keeps the first boss for each set of verbs. If bosses 10, 20 and 30
                 // call the same verbs, the output names 20 as 10 and 30 as 10. Bosses that call
                 // no verbs at all share the empty set and clash in the same way.
                 auto [at, fresh] = seen.emplace(VerbsOf(c, *enemy), id);
                 if (!fresh)
                     out.push_back("boss enemy " + std::to_string(id) + " as boss enemy " + std::to_string(at->second));
             }
             return out;
         },
         {}},
        {"a script verb is used by a reached script",
         [](const Content& c, const Reach& r) {
             std::vector<std::string> out;
             for (const auto& verb : c.verbs) {
                 const std::string name = verb->className + "::" + verb->name;
                 if (!r.usedVerbs.count(name)) out.push_back("verb " + name);
             }
             // unique removes only neighbouring duplicates, so the sort must come first; verbs
             // declared more than once under the same class and name are then reported once.
             std::sort(out.begin(), out.end());
             out.erase(std::unique(out.begin(), out.end()), out.end());
             return out;
         },
         {}},
        {"an effect kind is given by something a player can get",
         [](const Content&, const Reach& r) {
             std::vector<std::string> out;
             for (int32_t kind : r.definedKinds)
                 if (!r.givenKinds.count(kind))
                     out.push_back("effect kind " + std::string(SkillAttributeName(static_cast<A>(kind))));
             return out;
         },
         {}},
        {"a hero weapon's power is given by its cards",
         [](const Content&, const Reach& r) {
             std::vector<std::string> out;
             for (const WeaponPower& p : kWeaponPowers) {
                 // The lookup stays within the family: a power given only by another family's card
                 // still fails. A family with no obtainable card has no entry, so all its powers
                 // are reported.
                 auto family = r.familyKinds.find(p.family);
                 if (family == r.familyKinds.end() || !family->second.count(static_cast<int32_t>(p.attribute)))
                     out.push_back(std::string(p.power) + " of weapon family " + std::to_string(p.family));
             }
             return out;
         },
         {}},
        {"a card an event gives has its row",
         [](const Content& c, const Reach&) {
             std::vector<std::string> out;
             for (const auto& [id, event] : c.events) {
                 // A set, so a card named in both Fixed and FixedGroup of one event is reported
                 // once for that event.
                 std::set<int32_t> cards;
                 for (SkillType card : event->Fixed) cards.insert(static_cast<int32_t>(card));
                 for (const auto& entry : event->FixedGroup) cards.insert(static_cast<int32_t>(entry.skillType));
                 for (int32_t card : cards)
                     if (!c.cards.count(card))
                         out.push_back("event " + std::to_string(id) + " card " + std::to_string(card));
             }
             return out;
         },
         {}},
        {"a run meets no stage twice before its room's pool is used up",
         [](const Content& c, const Reach&) { return PoolsShortOfTheFights(c); },
         {}},
        {"a map file's spawns stand on the floor",
         [](const Content& c, const Reach&) {
             std::vector<std::string> out;
             // Takes in every parsed map file, whether or not a stage uses it.
             for (const auto& [scene, file] : c.mapFiles) {
                 auto off = SpawnsOffTheFloor(scene, *file);
                 out.insert(out.end(), off.begin(), off.end());
             }
             return out;
         },
         {}},
    };
}

// The failures of every rule that its waiting list does not hold, and the waiting entries that no
// longer fail (to be struck from the list).
struct Verdict {
    // failing lines mean content is missing; stale lines mean a waiting entry is out of date. Both
    // have the form "rule name: failure text".
    std::vector<std::string> failing, stale;
};
Verdict Judge(const Content& content) {
    // Worked out once from the content as it stands, so rows must be taken out before Judge is
    // called.
    const Reach reach(content);
    Verdict v;
    for (const Rule& rule : Rules()) {
        const auto failures = rule.failures(content, reach);
        for (const std::string& f : failures)
            if (!rule.waiting.count(f)) v.failing.push_back(std::string(rule.name) + ": " + f);
        // An entry is stale when its exact text is no longer among the rule's failures, so a
        // change in wording makes it stale too.
        for (const std::string& w : rule.waiting)
            if (std::find(failures.begin(), failures.end(), w) == failures.end())
                v.stale.push_back(std::string(rule.name) + ": " + w);
    }
    return v;
}

class ContentCoverageTest : public ::testing::Test {
protected:
    // The assertion stops a test at once when no skill groups were loaded; without scripts, the
    // verb rules would only produce a long list of misleading failures.
    void SetUp() override {
        system = engine::GameObject::Create("Skills")->AddComponent<SkillSystem>();
        ASSERT_FALSE(system->skillGroupInfos.empty());
    }
    // Each Content loaded in a test borrows its scripts from this component, so it must outlive
    // them.
    SkillSystem* system = nullptr;
};

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "  " + l + "\n";
    return out;
}

// Problems met while loading, such as a map file that does not parse, also fail this test, through
// the checks inside Load and LoadShipped.
TEST_F(ContentCoverageTest, EveryShippedRowIsReachedAndEveryRuleIsUsed) {
    const Verdict v = Judge(Content::LoadShipped(*system));
    EXPECT_TRUE(v.failing.empty()) << "content a player never reaches:\n" << Lines(v.failing);
    EXPECT_TRUE(v.stale.empty()) << "reached now, strike from the waiting list:\n" << Lines(v.stale);
}

// Each rule names the row it misses once a row that carried it is taken out.
TEST_F(ContentCoverageTest, ARowTakenOutStrandsWhatOnlyItReached) {
    // remove edits a freshly loaded Content, and expected is the full line Judge must then give:
    // the rule's name, a colon and the failure text.
    struct Case {
        const char* removed;
        std::function<void(Content&)> remove;
        std::string expected;
    };
    // The ids and counts are those of the shipped tables, so a change to that content can call for
    // a new row or number here even when the rules still work.
    const std::vector<Case> cases = {
        {"the story rows of chapter 2",
         [](Content& c) { std::erase_if(c.storyMaps, [](const auto& row) { return row.second->chapter == 2; }); },
         "a chapter on the world map has a story map: chapter 2"},
        {"the story rows of chapter 5",
         [](Content& c) { std::erase_if(c.storyMaps, [](const auto& row) { return row.second->chapter == 5; }); },
         "a room pool is on a chapter map: room 55001"},
        {"boss room 52001", [](Content& c) { c.rooms.erase(52001); }, "a stage is in a room pool: stage 20105"},
        {"the first boss's arena", [](Content& c) { c.mapFiles.erase("1005"); },
         "a boss is on a boss room: boss enemy 20101"},
        {"the thunder caster's arenas",
         [](Content& c) {
             // All five go together, because the verb counts as used for as long as one reached
             // script still calls it.
             for (const char* scene : {"1006", "1007", "1008", "1010", "3011"}) c.mapFiles.erase(scene);
         },
         "a script verb is used by a reached script: verb CharacterBase::JumpThunder"},
        {"chapter 4's boss arena", [](Content& c) { c.mapFiles.erase("4005"); },
         "a chapter has a boss of its own: chapter 4"},
        {"the chain lightning card", [](Content& c) { c.cards.erase(1725); },
         "an effect kind is given by something a player can get: effect kind WindSpellChainDamage"},
        {"a stage of chapter 3's first fight room",
         [](Content& c) {
             // The row is copied first because Content shares its row objects with the loaded
             // table; shortening it in place would change that table's row as well.
             auto room = std::make_shared<RoomStaticInfo>(*c.rooms.at(33001));
             // Leaves 12 stages for the 13 times the room can be met on floor 1, one short, so the
             // rule fails by the smallest margin.
             room->scene.resize(12);
             c.rooms[33001] = room;
         },
         "a run meets no stage twice before its room's pool is used up: chapter 3 floor 1: room 33001 holds 12 "
         "stages for 13 fights"},
        {"the staff item giving the fire pet", [](Content& c) { c.equipment.erase(133020); },
         "a hero weapon's power is given by its cards: fire pet of weapon family 3"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.removed);
        // Loaded anew for each case, so one removal does not carry over into the next.
        Content content = Content::LoadShipped(*system);
        k.remove(content);
        const Verdict v = Judge(content);
        // Only the expected line has to be present. One removal often breaks several rules, so
        // other failures are allowed and are printed if the expected one is absent.
        EXPECT_NE(std::find(v.failing.begin(), v.failing.end(), k.expected), v.failing.end()) << "failing:\n"
                                                                                              << Lines(v.failing);
    }
}

} // namespace
