#pragma once

class BattleDataManager;
struct FightSetup;

// The run's side of the hero's loadout as the fight reads it, from the managers that own it, and the
// run's steps around the fight's run data.

// The hero's attributes, whether the run resumes, whether the tutorial runs: read with the run's
// rules every frame, and again where the run changes them before the fight reads them.
void FillFightLoadout(FightSetup& setup);
// The modes' factors of the run set up by the endless manager: the shop price factor and, in an
// endless run, the enemies' HP and attack by layer and rank (other modes keep the table values).
// Read with the run's rules every frame, and again right after the run's mode set-up.
void FillFightModeFactors(FightSetup& setup);
// The artifact table: icons and effect lists per rank, in table order.
void FillFightArtifacts(FightSetup& setup);
// The run's start as the run data reads it: the profile's card slots, run count and event series,
// the pay level's revives. Read again just before a new run's data starts.
void FillFightRunStart(FightSetup& setup);
// The hero's cards from its worn items and its trial, and its artifacts: read when the room is
// built and again just before the run adds the cards.
void FillFightCards(FightSetup& setup);

// A new run: the run's own counters (its event rooms, the profile's run count), then the run data
// from the run start read afresh.
void StartRunData(BattleDataManager& run);
// The end of a run: an endless run counts on the profile and the daily task, heroes unlocked by
// runs open, then the fight's own bookkeeping.
void EndRunData(BattleDataManager& run);
