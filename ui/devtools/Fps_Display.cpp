#include "ui/devtools/Fps_Display.h"
#ifdef ARPG_DEVELOPER_BUILD
#include <charconv>

#include "battle/cards/CardManager.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/view/BattleCamera.h"
#include "engine/core/DevGui.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/VrelUtils.h"
#include "player/UserDataManager.h"

namespace {
template <class T> bool Parse(const std::string& text, T& out, const char* field) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    if (ec != std::errc() || p != end) {
        engine::Log::Warning("Fps_Display: field " + std::string(field) + " is no number: \"" + text + "\"");
        return false;
    }
    return true;
}
} // namespace

void Fps_Display::SetFpsShow(bool show) { bOpenFPSDisplay = show && Vrel::VrelUtils::IsDebugMode(); }

bool Fps_Display::SummonEnemies(const std::string& id, const std::string& count, const engine::Vector3& at) {
    int enemy = 0, n = 0;
    if (!Parse(id, enemy, "enemyGroudId") || !Parse(count, n, "enemyGroudNum")) return false;
    auto* manager = CharacterManager::instance.get();
    if (!manager) return false;
    for (int i = 0; i < n; ++i) manager->CreateEnemy(enemy, at, engine::Quaternion::identity(), true);
    return true;
}

bool Fps_Display::ReplaceEnemies(const std::string& id, const std::string& count, const engine::Vector3& at) {
    int enemy = 0, n = 0;
    if (!Parse(id, enemy, "enemyGroudId") || !Parse(count, n, "enemyGroudNum")) return false;
    if (auto* manager = CharacterManager::instance.get()) manager->KillAllEnemy(true);
    return SummonEnemies(id, count, at);
}

bool Fps_Display::AddSkill(const std::string& skillType) {
    int type = 0;
    return Parse(skillType, type, "skillId") && CardManager::AddSkill(static_cast<SkillType>(type), CardSource::SelfChosen);
}

bool Fps_Display::AddResource(const std::string& type, const std::string& num) {
    int t = 0, n = 0;
    if (!Parse(type, t, "itemType") || !Parse(num, n, "itemNum")) return false;
    auto* data = UserDataManager::instance();
    return data && data->AddUserItem(static_cast<ItemType>(t), n, true);
}

bool Fps_Display::SetCameraFov(const std::string& fov) {
    float f = 0;
    if (!Parse(fov, f, "cameraScele")) return false;
    auto* camera = CameraFollow::instance.get();
    if (!camera) return false;
    camera->fov = f;
    return true;
}

void Fps_Display::Pause(bool paused) { engine::Time::setTimeScale(paused ? 0.0f : 1.0f); }

namespace {
// Five units in front of the controlled hero; the arena point without one.
engine::Vector3 InFrontOfHero() {
    auto* manager = CharacterManager::instance.get();
    CharacterBase* hero = manager ? manager->CurrentControllerPalyer.get() : nullptr;
    if (!hero) return {5, 0, 5};
    return hero->transform()->position() + hero->transform()->forward() * 5.0f;
}
} // namespace

void Fps_Display::Draw() {
    if (!bOpenFPSDisplay || !Vrel::VrelUtils::IsDebugMode() || !engine::DevGui::available()) return;
    if (engine::DevGui::BeginPanel("Console", engine::Rect{0, 0, 400, 600})) {
        engine::DevGui::TextField("enemyGroudId", enemyGroudId);
        engine::DevGui::TextField("enemyGroudNum", enemyGroudNum);
        if (engine::DevGui::Button("召唤怪物")) SummonEnemies(enemyGroudId, enemyGroudNum, InFrontOfHero());
        if (engine::DevGui::Button("替换怪物")) ReplaceEnemies(enemyGroudId, enemyGroudNum, InFrontOfHero());
        engine::DevGui::TextField("skillId", skillId);
        if (engine::DevGui::Button("添加技能")) AddSkill(skillId);
        engine::DevGui::TextField("itemType", itemType);
        engine::DevGui::TextField("itemNum", itemNum);
        if (engine::DevGui::Button("获取资源")) AddResource(itemType, itemNum);
        engine::DevGui::TextField("cameraScele", cameraScele);
        if (engine::DevGui::Button("设置镜头大小")) SetCameraFov(cameraScele);
        if (engine::DevGui::Button("暂停游戏")) Pause(true);
        if (engine::DevGui::Button("恢复暂停")) Pause(false);
    }
    engine::DevGui::EndPanel();
}
#endif
