#pragma once

// The arena's content templates that no verb builds itself: the effects the game and the skill
// scripts play by name, the script lasers and the medal that loot drops.
inline constexpr const char* kMedalTemplate = "Medal";

void RegisterEffectTemplates();
