#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "player/ItemType.h"

// Where the player data shows its short messages and its gain animations: tips go to the panel
// manager (logged when there is none); the gain display is the manager's flying icons.
// Tests install their own.
namespace PlayerTips {
using TipShower = std::function<void(const std::string& text)>;
using GetItemShower = std::function<void(ItemType type, int64_t num)>;

// A short localised message (tip type 1, 300 units above the centre).
void ShowTip(const std::string& text);
// The flying icons of a gain.
void ShowGetItem(ItemType type, int64_t num);

// Replaces the display; an empty function restores the logging default.
void SetTipShower(TipShower shower);
void SetGetItemShower(GetItemShower shower);
} // namespace PlayerTips
