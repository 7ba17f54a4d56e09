#include "ui/PlayerSettingManager.h"

#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

void PlayerSettingManager::ToText(engine::Text* text, TextAction act) {
    if (!text || !act) {
        engine::Log::Error(std::string("PlayerSettingManager: ToText without ") + (text ? "an action" : "a text"));
        return;
    }
    const int32_t id = text->gameObject()->GetInstanceID();
    engine::Ref<engine::Text> target(text);
    TextAction filed = [target, act] {
        if (target.alive()) act();
    };
    auto& table = ChangeleLanguageTextDic;
    if (table.ContainsKey(id))
        table.dic[id] = std::move(filed);
    else
        table.Add(id, std::move(filed));
    act();
}

void PlayerSettingManager::RefrshLanguage() {
    // An action may bind further texts; those wait for the next language change.
    const std::vector<int32_t> ids = ChangeleLanguageTextDic.keys;
    for (int32_t id : ids) {
        auto it = ChangeleLanguageTextDic.dic.find(id);
        if (it == ChangeleLanguageTextDic.dic.end() || !it->second) continue;
        TextAction action = it->second; // the action may rebind its own text
        action();
    }
}
