#pragma once

// The code-built templates of the start-up panels (start-up panel, log-in panel, new-version
// dialog) and the first scene "LoadingScene".
void RegisterStartupTemplates();
