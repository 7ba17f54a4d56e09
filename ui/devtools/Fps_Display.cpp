/*
 * A developer console for a running fight. Draw is the per-frame entry: it counts the frame, reads
 * the keys, then shows the buttons from Buttons, the attribute readout, the enemies' data and the
 * measured distances. The buttons pass the text of their fields to methods that parse it, look up
 * the manager they need and act, giving up with a failure value when either is missing. Press runs
 * the same buttons by label without a GUI.
 */
#include "ui/devtools/Fps_Display.h"

#include <charconv>
#include <cstdio>

#include "battle/ai/FSMCharacterBase.h"
#include "battle/cards/CardManager.h"
#include "battle/cards/PropManager.h"
#include "battle/screens/BattleScene.h"
#include "battle/units/CharacterBase.h"
#include "battle/units/CharacterManager.h"
#include "battle/units/EnemyTableInfo.h"
#include "battle/units/SkillAttribute.h"
#include "battle/view/BattleCamera.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Camera.h"
#include "engine/core/DevGui.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Joystick.h"
#include "equipment/EquipData.h"
#include "equipment/EquipManager.h"
#include "framework/VrelUtils.h"
#include "framework/tables/StaticGroup.h"
#include "player/UserDataManager.h"
#include "run/GameOverPanel.h"
#include "ui/framework/UIManager.h"

namespace {
// The whole text has to be one number. "12a" stops before the end and fails, " 5" and "+5" fail
// because from_chars skips neither, and a value too large for T fails as out of range. Since "12a"
// has already written 12 to out, callers must not use out after a false result.
template <class T> bool Parse(std::string_view text, T& out, const char* field) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    if (text.empty() || ec != std::errc() || p != end) {
        engine::Log::Warning("Fps_Display: field " + std::string(field) + " is no number: \"" + std::string(text) +
                             "\"");
        return false;
    }
    return true;
}

// Null both without a character manager and while no hero is controlled, so callers check one
// pointer for both cases.
CharacterBase* Hero() {
    auto* manager = CharacterManager::instance.get();
    return manager ? manager->CurrentControllerPalyer.get() : nullptr;
}

// Ids are used as enum values, so this has to pass before the cast to SkillAttribute.
bool ValidAttribute(int id) { return id >= 0 && id < kSkillAttributeCount; }

// Five units in front of the controlled hero; the arena point without one.
engine::Vector3 InFrontOfHero() {
    CharacterBase* hero = Hero();
    if (!hero) return Fps_Display::kSummonPoint;
    return hero->transform()->position() + hero->transform()->forward() * 5.0f;
}

// The first layer-0 state that plays the clip; empty when none does.
const std::string& ClipState(const engine::AnimatorController& controller, const std::string& clip) {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    if (controller.layers.empty()) return none;
    for (const auto& state : controller.layers[0].states)
        if (state.clip == clip) return state.name;
    return none;
}

void ShowTip(const std::string& text) {
    if (UIManager* ui = UIManager::GetInstance()) ui->ShowTip(text, 1, 300);
}
} // namespace

Fps_Display::Fps_Display() {
    instance = this;
    // Starts the first counting interval at construction; from 0 it would span the whole time
    // since start-up.
    m_LastUpdateShowTime = engine::Time::realtimeSinceStartup();
}

// Asking for the display outside debug mode stores false. Draw tests the mode again, in case it
// has changed since.
void Fps_Display::SetFpsShow(bool show) { bOpenFPSDisplay = show && Vrel::VrelUtils::IsDebugMode(); }

bool Fps_Display::SummonEnemies(const std::string& id, const std::string& count, const engine::Vector3& at) {
    int enemy = 0, n = 0;
    // Both fields are parsed before anything is created. A count of 0 or less then creates nothing
    // and still returns true, and a unit that CreateEnemy does not deliver is passed over.
    if (!Parse(id, enemy, "enemyGroudId") || !Parse(count, n, "enemyGroudNum")) return false;
    auto* manager = CharacterManager::instance.get();
    if (!manager) return false;
    for (int i = 0; i < n; ++i)
        if (CharacterBase* u = manager->CreateEnemy(enemy, at, engine::Quaternion::identity(), true))
            u->SetUpdateMode(engine::AnimatorUpdateMode::Normal);
    return true;
}

bool Fps_Display::ReplaceEnemies(const std::string& id, const std::string& count, const engine::Vector3& at) {
    int enemy = 0, n = 0;
    // Parsed here first, although SummonEnemies parses the same texts again: a typing error must
    // not kill the present enemies and then bring no new ones.
    if (!Parse(id, enemy, "enemyGroudId") || !Parse(count, n, "enemyGroudNum")) return false;
    if (auto* manager = CharacterManager::instance.get()) manager->KillAllEnemy(true);
    return SummonEnemies(id, count, at);
}

CharacterBase* Fps_Display::SummonPunchingBag() {
    auto* manager = CharacterManager::instance.get();
    CharacterBase* bag =
        manager ? manager->CreateEnemy(kPunchingBagEnemy, kSummonPoint, engine::Quaternion::identity(), false)
                : nullptr;
    if (!bag) return nullptr;
    // The buff is given in the hero's name, so it is left out when there is no hero; the attribute
    // changes below apply either way.
    if (CharacterBase* hero = Hero()) bag->AddBuff(kPunchingBagBuff, hero, hero->gameObject(), false);
    // These changes go through AddOtherInfos, while SummonEnemy writes its attack value into the
    // base map directly.
    bag->AddOtherInfos(SkillAttribute::MaxHp, SkillAttributeType::Fixed, 1000000);
    bag->AddOtherInfos(SkillAttribute::Attack, SkillAttributeType::PercentOfTotal, -0.98f);
    bag->AddOtherInfos(SkillAttribute::DisplacementResist, SkillAttributeType::Fixed, 1);
    return bag;
}

CharacterBase* Fps_Display::SummonEnemy(const std::string& id) {
    int enemy = 0;
    auto* manager = CharacterManager::instance.get();
    // The text is parsed before the manager is tested, so a bad id is logged even outside a fight.
    if (!Parse(id, enemy, "enemyId") || !manager) return nullptr;
    CharacterBase* u = manager->CreateEnemy(enemy, kSummonPoint, engine::Quaternion::identity(), false);
    if (!u) return nullptr;
    // An enemy's base map is its own (the hero's is shared with the role data).
    u->attributes.Base()[SkillAttribute::Attack] = 1;
    // The base map was written directly, so the refresh has to follow that write.
    u->RefreshAllAttributes();
    u->SetUpdateMode(engine::AnimatorUpdateMode::Normal);
    // Begin comes last, once the attack value and the animator mode are in place.
    u->Begin();
    return u;
}

bool Fps_Display::AddSkill(const std::string& skillType) {
    int type = 0;
    // A text that is no number stops at the &&, so CardManager is not asked for a card.
    return Parse(skillType, type, "skillId") &&
           CardManager::AddSkill(static_cast<SkillType>(type), CardSource::SelfChosen);
}

bool Fps_Display::AddProp(const std::string& propType) {
    // A prop is entered as text that PropTypeFromText resolves, unlike a skill, which is entered
    // as a number. None stands for text that matched nothing.
    const PropType type = PropTypeFromText(propType);
    if (type == PropType::None) {
        engine::Log::Warning("Fps_Display: field propId names no prop: \"" + propType + "\"");
        return false;
    }
    return CardManager::AddProp(type, CardSource::SelfChosen, false);
}

bool Fps_Display::AddAttribute(const std::string& text) {
    // Cuts the text at its bars: "3|1|50" gives 3 from position 0, 1 from position 2 and 50 from
    // position 4 to the end. The last part takes all that remains, so a fourth field, as in
    // "3|1|50|2", leaves "50|2", which Parse refuses. The parts are whole numbers, so a value of
    // 0.5 is refused too.
    int parts[3] = {0, 0, 0};
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t bar = i < 2 ? text.find('|', start) : text.size();
        if (bar == std::string::npos) {
            engine::Log::Warning("Fps_Display: field atkNum is not \"id|type|value\": \"" + text + "\"");
            return false;
        }
        if (!Parse(std::string_view(text).substr(start, bar - start), parts[i], "atkNum")) return false;
        start = bar + 1;
    }
    // Both numbers are checked against their enum's count before the casts below; the value itself
    // may be negative.
    if (!ValidAttribute(parts[0]) || parts[1] < 0 || parts[1] >= kSkillAttributeTypeCount) {
        engine::Log::Warning("Fps_Display: field atkNum names no attribute or way: \"" + text + "\"");
        return false;
    }
    CharacterBase* hero = Hero();
    if (!hero) return false;
    const auto attribute = static_cast<SkillAttribute>(parts[0]);
    hero->AddOtherInfos(attribute, static_cast<SkillAttributeType>(parts[1]), static_cast<float>(parts[2]));
    ShowTip(std::string("增加") + SkillAttributeName(attribute) + "成功");
    return true;
}

bool Fps_Display::AddResource(const std::string& type, const std::string& num) {
    int t = 0, n = 0;
    if (!Parse(type, t, "itemType") || !Parse(num, n, "itemNum")) return false;
    auto* data = UserDataManager::instance();
    // Without a loaded profile nothing is granted and the result is false.
    return data && data->AddUserItem(static_cast<ItemType>(t), n, true);
}

int Fps_Display::AddTopEquipment(const std::string& lv) {
    int level = 0;
    // Returns -1 for a refused level, which keeps it apart from 0, the result when the level was
    // fine but no item was granted.
    if (!Parse(lv, level, "equipLv")) return -1;
    if (level < 1 || level > kMaxEquipLv) {
        engine::Log::Warning("Fps_Display: field equipLv is no level from 1 to " + std::to_string(kMaxEquipLv) +
                             ": \"" + lv + "\"");
        return -1;
    }
    int added = 0;
    for (const auto& row : EquipManager::GetEquipmentInfoList(-1, -1, -1, 3)) {
        // Owned, ranked (within the quality's cap) and in the codex as any grant is.
        auto item = EquipManager::GetEquipByInfo(row, kTopEquipRank, level);
        if (!item) continue;
        // Then past the level caps on purpose: the console tries items no player can reach.
        item->SetLv(level);
        // Saved after SetLv, so that the raised level is what gets stored.
        item->Save();
        ++added;
    }
    ShowTip("获取高级装备成功，返回角色界面查看");
    return added;
}

bool Fps_Display::ClearAtOnce() {
    UIManager* ui = UIManager::GetInstance();
    auto* over = ui ? ui->OpenUIForms<GameOverPanel>(UIPanelType::GameOverPanel) : nullptr;
    // Covers both a missing UIManager and a panel that did not open.
    if (!over) {
        engine::Log::Warning("Fps_Display: the result screen did not open; the run goes on");
        return false;
    }
    over->Init(false);
    return true;
}

bool Fps_Display::SetCameraFov(const std::string& fov) {
    float f = 0;
    if (!Parse(fov, f, "cameraScele")) return false;
    auto* camera = CameraFollow::instance.get();
    if (!camera) return false;
    // The value goes to the CameraFollow component, not to engine::Camera.
    camera->fov = f;
    return true;
}

bool Fps_Display::SetUnitScale(const std::string& scale) {
    float s = 0;
    if (!Parse(scale, s, "jueseScele")) return false;
    auto* manager = CharacterManager::instance.get();
    if (!manager) return false;
    // Sets the scale outright rather than multiplying it, so entering 2 and then 1 brings the
    // units back to 1. It reaches the units listed now; one created later is not scaled by this
    // call.
    for (const auto& u : manager->allCharacters)
        if (CharacterBase* unit = u.get()) unit->transform()->setLocalScale({s, s, s});
    return true;
}

void Fps_Display::SetJoystickShown(bool shown) {
    // Stored before the joystick is looked up, so the button's label switches even when no battle
    // room exists.
    joyEnable = shown;
    BattleScene* room = BattleScene::instance.get();
    engine::Joystick* stick = room ? room->joystick.get() : nullptr;
    if (!stick) return;
    // Hides by alpha and leaves the object active. The group is added on first use and found again
    // on later calls.
    auto* group = stick->gameObject()->GetComponent<engine::CanvasGroup>();
    if (!group) group = stick->gameObject()->AddComponent<engine::CanvasGroup>();
    group->setAlpha(shown ? 1.0f : 0.0f);
}

// Resuming sets the scale to 1, whatever it was before the pause.
void Fps_Display::Pause(bool paused) { engine::Time::setTimeScale(paused ? 0.0f : 1.0f); }

std::string Fps_Display::AttributeLabel(const std::string& id) const {
    int a = 0;
    const char* end = id.data() + id.size();
    // Parses without the Parse helper on purpose: Draw calls this each frame, and Parse would log
    // a warning every time while the field is empty or half typed. Any unusable input gives an
    // empty string, which Draw does not show.
    auto [p, ec] = std::from_chars(id.data(), end, a);
    CharacterBase* hero = Hero();
    if (id.empty() || ec != std::errc() || p != end || !ValidAttribute(a) || !hero) return {};
    const auto attribute = static_cast<SkillAttribute>(a);
    char line[256];
    std::snprintf(line, sizeof line, "角色属性 %s最终值为:%g\n不计算次数的属性为:%g", SkillAttributeName(attribute),
                  static_cast<double>(hero->GetAttributesValue(attribute, true)),
                  static_cast<double>(hero->GetAttributesValue(attribute, false)));
    return line;
}

void Fps_Display::PlayEnemyClip(int key) {
    auto* manager = CharacterManager::instance.get();
    if (!manager) return;
    // Follows the order of the number row: keys 1 to 9 pick clips 0 to 8, and key 0 picks clip 9.
    const size_t clip = key == 0 ? 9 : static_cast<size_t>(key - 1);
    for (const auto& m : manager->monsters) {
        CharacterBase* u = m.get();
        if (!u) continue;
        // The state machine is switched off so that it does not replace the chosen clip with a
        // state of its own. Nothing here switches it on again.
        if (FSMCharacterBase* fsm = u->FSM.get()) fsm->setEnabled(false);
        engine::Animator* anim = u->anim.get();
        if (!anim) continue;
        // Speed and AtkSpd are both set to 1, so a rate left over from the fight does not distort
        // the clip.
        anim->speed = 1;
        anim->SetFloat("AtkSpd", 1);
        const auto& controller = anim->runtimeAnimatorController();
        // Monsters have different numbers of clips; one with too few for this key is left without
        // a new animation.
        if (controller && clip < controller->clips.size()) {
            // Play takes a state's name, so the clip's name is first turned into the state that
            // uses it.
            const std::string& name = ClipState(*controller, controller->clips[clip].name);
            if (!name.empty()) anim->Play(name, 0, 0);
        }
    }
}

void Fps_Display::CountFrame(float realTime) {
    ++m_FrameUpdate;
    // The rate is an average over the interval: 30 frames in 0.5 s give 60. Until
    // m_UpdateShowDeltaTime has passed, m_FPS keeps its last value. The caller passes real time,
    // so the count goes on while the game is paused.
    const float elapsed = realTime - m_LastUpdateShowTime;
    if (elapsed < m_UpdateShowDeltaTime) return;
    m_FPS = static_cast<float>(m_FrameUpdate) / elapsed;
    m_FrameUpdate = 0;
    m_LastUpdateShowTime = realTime;
}

void Fps_Display::ReadKeys() {
    using engine::Input;
    using engine::KeyCode;
    if (Input::GetKey(KeyCode::D) && Input::GetMouseButtonDown(0)) {
        if (engine::Camera* camera = engine::Camera::main()) {
            const engine::Vector2 m = Input::mousePosition();
            engine::RaycastHit hit;
            // A ray that hits nothing adds no point, so a missed click does not shift how the
            // points pair up.
            if (engine::Physics::Raycast(camera->ScreenPointToRay({m.x, m.y, 0}), hit)) guiPots.push_back(hit.point);
        }
    }
    if (Input::GetMouseButtonDown(1)) guiPots.clear();
    // Q has to be held while the digit goes down. The digit's key code is Alpha0 plus n, so this
    // relies on the ten codes being consecutive.
    if (Input::GetKey(KeyCode::Q))
        for (int n = 0; n <= 9; ++n)
            if (Input::GetKeyDown(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + n))) PlayEnemyClip(n);
}

std::vector<Fps_Display::ConsoleButton> Fps_Display::Buttons() {
    // Built anew on each call, so the labels of the switches follow the current state. The fields
    // point at this object's own strings, which keeps typed text between frames, and the actions
    // capture this, so a list must not outlive the console. The replace button has no fields of
    // its own; it uses those of the summon button above it.
    return {
        {{}, "召唤挨打怪", [this] { SummonPunchingBag(); }},
        {{{"enemyId", &enemyId}}, "召唤指定怪", [this] { SummonEnemy(enemyId); }},
        {{},
         CharacterManager::followPlayerAttack ? "取消匹配" : "怪物血量匹配角色攻击",
         [] { CharacterManager::followPlayerAttack = !CharacterManager::followPlayerAttack; }},
        {{{"atkNum", &atkNum}}, "添加属性(id|添加方式|值)", [this] { AddAttribute(atkNum); }},
        {{{"equipLv", &equipLv}}, "获取高级装备", [this] { AddTopEquipment(equipLv); }},
        {{}, "直接通关", [] { ClearAtOnce(); }},
        {{{"itemType", &itemType}, {"itemNum", &itemNum}}, "获取资源", [this] { AddResource(itemType, itemNum); }},
        {{{"skillId", &skillId}}, "添加技能", [this] { AddSkill(skillId); }},
        {{{"propId", &propId}}, "添加道具", [this] { AddProp(propId); }},
        {{{"enemyGroudId", &enemyGroudId}, {"enemyGroudNum", &enemyGroudNum}},
         "召唤怪物",
         [this] { SummonEnemies(enemyGroudId, enemyGroudNum, InFrontOfHero()); }},
        {{}, "替换怪物", [this] { ReplaceEnemies(enemyGroudId, enemyGroudNum, InFrontOfHero()); }},
        {{}, "暂停游戏", [] { Pause(true); }},
        {{}, "恢复暂停", [] { Pause(false); }},
        {{}, joyEnable ? "隐藏摇杆" : "开启摇杆", [this] { SetJoystickShown(!joyEnable); }},
        {{{"cameraScele", &cameraScele}}, "设置镜头大小", [this] { SetCameraFov(cameraScele); }},
        {{{"jueseScele", &jueseScele}}, "设置角色大小", [this] { SetUnitScale(jueseScele); }},
        {{}, "开启/关闭角色测试", [] { CharacterManager::testCharacter = !CharacterManager::testCharacter; }},
    };
}

bool Fps_Display::Press(const std::string& label) {
    // Labels are compared as they read at this moment, so a switch answers only to the label for
    // its present state: "隐藏摇杆" is found while joyEnable is true, "开启摇杆" while it is false.
    for (auto& button : Buttons())
        if (button.label == label) {
            button.press();
            return true;
        }
    engine::Log::Warning("Fps_Display: no button \"" + label + "\"");
    return false;
}

void Fps_Display::Draw() {
    if (!bOpenFPSDisplay || !Vrel::VrelUtils::IsDebugMode()) return;
    CountFrame(engine::Time::realtimeSinceStartup());
    ReadKeys();
    // Frame counting and keys come before this test, so they still work when no GUI can be drawn.
    if (!engine::DevGui::available()) return;
    using engine::DevGui;
    if (DevGui::BeginPanel("Console", engine::Rect{0, 0, 420, 900})) {
        char fps[32];
        std::snprintf(fps, sizeof fps, "FPS：%.1f", static_cast<double>(m_FPS));
        DevGui::Label(fps);
        // The loop keeps this frame's list alive, so a press that changes a switch's label shows
        // from the next frame on.
        for (auto& button : Buttons()) {
            for (auto& [name, text] : button.fields) DevGui::TextField(name, *text);
            if (DevGui::Button(button.label)) button.press();
        }
        DevGui::TextField("attributeId", attributeId);
        const std::string attribute = AttributeLabel(attributeId);
        // An id that is unfinished or out of range, or a missing hero, simply leaves the label
        // out.
        if (!attribute.empty()) DevGui::Label(attribute);
    }
    DevGui::EndPanel();
    // Enemy data and the measured pairs: the labels go in a panel of their own, the lines on screen.
    if (DevGui::BeginPanel("Units", engine::Rect{440, 0, 360, 600})) {
        if (auto* manager = CharacterManager::instance.get())
            if (const auto* enemies = manager->GetCanAtkCharacter(Camp::Enemy))
                for (const auto& e : *enemies) {
                    CharacterBase* u = e.get();
                    if (!u) continue;
                    const auto* row = u->enemyData.get();
                    char label[160];
                    // A unit without a table row shows 0 for its rank; the attack and health
                    // values come from the unit itself. Text longer than the buffer is cut, not
                    // overrun.
                    std::snprintf(label, sizeof label, "Id:%d\n阶段数:%d\n攻击:%g\n生命:%g", u->id,
                                  row ? row->endlessRank : 0, static_cast<double>(u->Final(SkillAttribute::Attack)),
                                  static_cast<double>(u->Final(SkillAttribute::MaxHp)));
                    DevGui::Label(label);
                }
        engine::Camera* camera = engine::Camera::main();
        // Points are taken two by two: with five, the pairs are 0-1 and 2-3, and the fifth waits
        // for a partner. Testing k + 1 against the size also copes with an empty list, where size
        // minus one would wrap around.
        for (size_t k = 0; k + 1 < guiPots.size(); k += 2) {
            const engine::Vector3 a = guiPots[k], b = guiPots[k + 1], d = b - a;
            engine::Vector3 flat = d;
            // Dropping the height gives the ground distance: an offset of (3, 4, 0) shows Dis 5.00
            // and IngoreYDis 3.00.
            flat.y = 0;
            char label[200];
            std::snprintf(label, sizeof label, "(%.2f, %.2f, %.2f)\nDis:%.2f\nIngoreYDis:%.2f",
                          static_cast<double>(d.x), static_cast<double>(d.y), static_cast<double>(d.z),
                          static_cast<double>(d.magnitude()), static_cast<double>(flat.magnitude()));
            DevGui::Label(label);
            // Only the line needs a camera, to turn world points into screen points; the label is
            // shown without one.
            if (camera) {
                const engine::Vector3 sa = camera->WorldToScreenPoint(a), sb = camera->WorldToScreenPoint(b);
                DevGui::ScreenLine({sa.x, sa.y}, {sb.x, sb.y}, {1, 0, 0, 1});
            }
        }
    }
    DevGui::EndPanel();
}
