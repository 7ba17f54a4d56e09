#pragma once

// Lets the game's services take part in the framework start-up: fills the service slots of the
// log-in, cloud, notice, purchase and ad services and registers the start-up hook class. Call it
// once, before VrelUtils::Init.
void RegisterGameServices();
