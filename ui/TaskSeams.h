#pragma once

// Fills the daily tasks' and achievements' ways into the run and the screens (AchievementManager's
// sources): the run's mode, the achievement tip. Called once by the services' registration.
void InstallTaskSeams();
