/*
 * Loads key-value settings from JSON and, for panels, turns the keys into panel types. The base
 * constructor fills a map shared by all instances, and the derived one then reads it through
 * AppSetting. A later construction therefore replaces what earlier objects return.
 */
#include "ui/framework/UIConfig.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

ConfigManagerByJson::ConfigManagerByJson(const std::string& jsonPath) {
    _appsetting = std::make_shared<std::unordered_map<std::string, std::string>>();
    if (jsonPath.empty()) return;
    const std::string failure = "初始化读josn出错/InitAndAnalysisJson()/ ! 路径 jsonPath=" + jsonPath;
    const auto text = engine::Resources::LoadText(jsonPath);
    // With exceptions off, bad syntax gives a discarded value, so missing text, broken JSON and a
    // wrong shape all end in the one check below.
    const auto json = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    const auto info = json.is_object() ? json.find("configInfo") : json.end();
    if (!text || json.is_discarded() || !json.is_object() || info == json.end() || !info->is_array()) {
        engine::Log::Error(failure);
        ok_ = false;
        return;
    }
    for (const auto& element : *info) {
        const auto key = element.is_object() ? element.find("Key") : element.end();
        const auto value = element.is_object() ? element.find("Value") : element.end();
        if (key == element.end() || value == element.end() || !key->is_string() || !value->is_string()) {
            // the whole file is refused, as a half-read configuration would mislead
            engine::Log::Error(failure);
            _appsetting->clear();
            ok_ = false;
            return;
        }
        (*_appsetting)[key->get<std::string>()] = value->get<std::string>();
    }
}

int ConfigManagerByJson::GetAppSettingMaxNumber() const {
    return _appsetting ? static_cast<int>(_appsetting->size()) : 0;
}

UIPanelInformation::UIPanelInformation(const std::string& jsonPath) : ConfigManagerByJson(jsonPath) {
    uiTypeDic = std::make_shared<std::map<UIPanelType, std::string>>();
    // After a failed read the shared map is empty, so the loop adds nothing and the type map stays
    // empty as well.
    for (const auto& [key, value] : AppSetting()) {
        if (auto type = ParseUIPanelType(key))
            (*uiTypeDic)[*type] = value;
        else
            engine::Log::Error("UIPanelInformation: " + key + " is no panel type (" + jsonPath + ")");
    }
}
