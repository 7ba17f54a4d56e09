#pragma once

// What the run gives the fight before a room starts: values the fight reads and does not own.
struct FightSetup {
    // The starting medals of the hero's role row.
    int roleStartMedal = 0;
    // The endless mode's shop price factor.
    float endlessShopDiscount = 1.0f;
};
