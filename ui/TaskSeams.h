#pragma once

// Fills the daily tasks' and achievements' ways into the run and the screens: the run's mode and
// the achievement tip (AchievementManager::sources), the task page's bottom-button jump and tab
// badges (TasksPanel::calls). Called once at start-up, after the services' registration.
void InstallTaskSeams();
