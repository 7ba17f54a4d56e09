#pragma once
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/core/Component.h"
#include "ui/framework/UIPanelType.h"

// The framework's key-value configuration files: {"configInfo": [{"Key": .., "Value": ..}, ..]}.
// The game does not read them; they are kept with the framework they belong to.
class IConfigManager {
public:
    virtual ~IConfigManager() = default;
    virtual const std::unordered_map<std::string, std::string>& AppSetting() const = 0;
    virtual int GetAppSettingMaxNumber() const = 0;
};

// What reading a configuration file failed on.
class JsonAnlysisException : public std::runtime_error {
public:
    JsonAnlysisException() : std::runtime_error("JsonAnlysisException") {}
    explicit JsonAnlysisException(const std::string& message) : std::runtime_error(message) {}
};

// Reads the file at a resource path into the shared map, made anew by each construction. A file
// that does not read is logged ("初始化读josn出错/InitAndAnalysisJson()/ ! 路径 jsonPath=<path>")
// and leaves the map empty; `ok()` tells.
class ConfigManagerByJson : public IConfigManager {
public:
    explicit ConfigManagerByJson(const std::string& jsonPath);

    const std::unordered_map<std::string, std::string>& AppSetting() const override { return *_appsetting; }
    int GetAppSettingMaxNumber() const override;
    bool ok() const { return ok_; }

protected:
    static inline std::shared_ptr<std::unordered_map<std::string, std::string>> _appsetting;

private:
    bool ok_ = true;
};

// The panel configuration: each key read as a panel type name (unknown names are logged and left
// out).
class UIPanelInformation : public ConfigManagerByJson {
public:
    explicit UIPanelInformation(const std::string& jsonPath);
    static const std::map<UIPanelType, std::string>& UITypeDic() { return *uiTypeDic; }

private:
    static inline std::shared_ptr<std::map<UIPanelType, std::string>> uiTypeDic =
        std::make_shared<std::map<UIPanelType, std::string>>();
};

// A component that fills its texts once.
class BaseUIInit : public engine::Component {
public:
    virtual void InitText() = 0;
};
