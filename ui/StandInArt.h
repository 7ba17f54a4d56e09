#pragma once

// Every picture the tables name (item, equipment, skill card and relic icons, the heroes' weapon and job
// icons) is registered as a sprite of its usual size; a path with an image file keeps the file.
// Loads those tables where they are not loaded yet, then says once, at info level, how many
// registered pictures have no image file and are drawn as stand-ins.
void RegisterNamedArtStandIns();
