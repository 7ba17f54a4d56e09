#pragma once
#include "battle/FightEvents.h"

// What the screens and services answer to the events of the fight's cards, props and views: the
// codex, the analytics, the tip line, and the reward panels. The drain hands
// each such event here, in order with the rest.
void ApplyScreenEvent(const fight::Tracked& e);
void ApplyScreenEvent(const fight::CodexGained& e);
void ApplyScreenEvent(const fight::TipShown& e);
void ApplyScreenEvent(const fight::CardChoicesDrawn& e);
void ApplyScreenEvent(const fight::PropsDrawn& e);
void ApplyScreenEvent(const fight::CardUpgradesOffered& e);

// The arena's moments on the HUD: its wave counter, time rule, boss bar and special-mode texts.
void ApplyScreenEvent(const fight::ArenaShown& e);
void ApplyScreenEvent(const fight::WaveCounter& e);
void ApplyScreenEvent(const fight::LastWaveCame& e);
void ApplyScreenEvent(const fight::TimeRuleLeft& e);
void ApplyScreenEvent(const fight::NextWaveIn& e);
void ApplyScreenEvent(const fight::SpecialModeWave& e);
void ApplyScreenEvent(const fight::SpecialModeCounters& e);
void ApplyScreenEvent(const fight::BossHpHidden& e);
void ApplyScreenEvent(const fight::ArenaFinished& e);
