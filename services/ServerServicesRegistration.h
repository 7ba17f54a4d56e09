#pragma once

// Hands the framework start-up the services of the server client, SDK bridge, remote
// configuration and analytics: their set-up and reload slots, the remote debug
// switch, the platform channel, the hot-fixed readers of tables and texts, the condition
// language's server lists and the played-time hook of the activity days. Call once, before
// VrelUtils::Init; nothing is set up by the call itself (the crash reporter's start is queued
// among the start-up's post-init calls).
void RegisterServerServices();
