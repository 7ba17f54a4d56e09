#pragma once

// Fills the toolbox and sound seams the framework offers with the game's classes: the
// language-change table, the grey materials, the battle-sound gate and the ad mute. Call it once
// at start, before the first scene.
void InstallToolboxSeams();
