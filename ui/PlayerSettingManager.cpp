/*
 * Maps the id of a text's scene object to the action that writes the text, and replays those
 * actions when the language changes. ToText fills the table; RefrshLanguage walks and prunes it.
 * Both are static and work without a live component, which only supplies the settings record.
 */
#include "ui/PlayerSettingManager.h"

#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

void PlayerSettingManager::Awake() {
    if (!instance) instance = engine::Ref<PlayerSettingManager>(this);
}

const PlayerSettingManager::SettingInfo& PlayerSettingManager::Settings() {
    // Built once and kept, so the returned reference stays valid when no manager is alive.
    static const SettingInfo defaults;
    if (auto* manager = instance.get()) return manager->settingInfo;
    return defaults;
}

void PlayerSettingManager::ToText(engine::Text* text, TextAction act) {
    if (!text || !act) {
        engine::Log::Error(std::string("PlayerSettingManager: ToText without ") + (text ? "an action" : "a text"));
        return;
    }
    const int32_t id = text->gameObject()->GetInstanceID();
    BoundText filed{engine::Ref<engine::Text>(text), act};
    auto& table = ChangeleLanguageTextDic;
    if (table.ContainsKey(id))
        table.dic[id] = std::move(filed);
    else
        table.Add(id, std::move(filed));
    act();
}

void PlayerSettingManager::RefrshLanguage() {
    // An action may bind further texts; those wait for the next language change.
    auto& table = ChangeleLanguageTextDic;
    // Walks a copy of the keys, because actions can add entries and the loop itself removes dead
    // ones.
    const std::vector<int32_t> ids = table.keys;
    for (int32_t id : ids) {
        auto it = table.dic.find(id);
        if (it == table.dic.end()) continue;
        if (!it->second.text.alive()) {
            table.Remove(id);
            continue;
        }
        TextAction action = it->second.action; // the action may rebind its own text
        if (action) action();
    }
}
