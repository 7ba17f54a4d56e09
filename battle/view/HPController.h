#pragma once
// The head-top bar of a battle unit (HP fill with its trailing background, the hero's HP number
// and low-HP pulse, the weapon-skill charge bar, the clock icon) and the floating numbers it pops
// for hits and heals. Numbers are pooled objects "HPTxt" under the bar's number node; each takes
// one of six placement areas around the head so that numbers do not overlap.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class SpriteRenderer;
class Text;
class TextMesh;
class Transform;
class Tween;
struct Sprite;
} // namespace engine

// Kinds of floating number; the values are those the unit sends (an element hit is element + 5).
enum class HpDamageType : int32_t {
    Dodge = 0,
    Normal = 1,
    Headshot = 2,
    Heal = 4,
    Protected = 5,
    Earth = 6,
    Fire = 7,
    Water = 8,
    Wind = 9,
    AddTime = 10,
};

// One floating number as the unit builds it. A num of 0 shows nothing.
struct DamageTxtInfo {
    HpDamageType type = HpDamageType::Normal;
    int effect = 0;                    // 1 = critical hit
    engine::Ref<engine::Object> extra; // carried along, not read
    int num = 0;
};

// A low-HP pulse line of the hero's bar: at or below `scale` of its HP the fill pulses to `color`
// and back every `T` seconds of game time.
struct HpLineColorInfo {
    bool enable = false;
    float scale = 0;
    engine::Color color = engine::Color::white();
    float T = 1;
    float timer = 0;
    void Fields(engine::FieldVisitor& v);
};

// A placement area around the head: column x (-1, 0, 1) and row y (0, 1).
struct HpTextArea {
    int x = 0;
    int y = 0;
    static constexpr float xGap = 2, yGap = 2, xRate = 2, yRate = 2;
    // (0, 0) exactly for the middle area; otherwise a random point of the area's cell.
    engine::Vector2 GetOffset() const;
    bool operator==(const HpTextArea&) const = default;
    void Fields(engine::FieldVisitor& v);
};

class HPController : public engine::Component {
public:
    static constexpr const char* kTypeName = "HPController";
    // Pool name of the number objects.
    static constexpr const char* kNumberPoolName = "HPTxt";
    // Resource path of the bar template.
    static constexpr const char* kBarPath = "Battle/HpBar";
    // More active numbers than this and the oldest is dropped before a new one pops.
    static constexpr int kMaxNumbersBefore = 5;

    engine::Ref<engine::Transform> parentTra;
    engine::Ref<engine::TextMesh> hpTxt;
    engine::Ref<engine::GameObject> hpGO;
    engine::Ref<engine::GameObject> damageParentNode;
    engine::Ref<engine::SpriteRenderer> hpBgSprite;
    engine::Ref<engine::SpriteRenderer> hpSprite;
    engine::Ref<engine::GameObject> weaponSkillGo;
    engine::Ref<engine::SpriteRenderer> weaponSkill;
    std::vector<std::string> weaponSkillSpr; // [0] charging, [1] ready
    engine::Ref<engine::GameObject> clockImg;
    float maxHp = 0;
    float curHP = 0;
    float baseSprWidth = 0;
    std::vector<std::string> hpSprList; // fill sprite by camp
    std::vector<HpTextArea> availableHpTextAreas{{0, 0}, {-1, 0}, {1, 0}, {0, 1}, {-1, 1}, {1, 1}};
    std::vector<HpLineColorInfo> hpLineColorInfos;
    int lastHpLineIndex = -1;
    engine::Color initColor = engine::Color::white();

    void Fields(engine::FieldVisitor& v) override;

    void Awake() override;
    void LateUpdate() override;

    // camp 0 player, 1 enemy; type is the enemy's table type (1 normal, 2 elite, 3 boss, 4 chest).
    void Init(int camp, int type, bool showClock);
    void UpdateHealthBar(float curValue, float maxValue);
    void UpdateWeaponSkillBar(float curValue, float maxValue);
    void ShowHPTxt(const DamageTxtInfo& damagetxtinfo);
    void RefreshHpColorStatus();

    // The fill colour of an enemy bar by table type; white for an unknown type.
    static engine::Color EnemyColor(int type);

private:
    std::shared_ptr<engine::Tween> trail_;
};

class HPTxt : public engine::Component {
public:
    static constexpr const char* kTypeName = "HPTxt";

    engine::Ref<engine::Text> txt;
    engine::Ref<engine::GameObject> hpGo;
    engine::Ref<engine::GameObject> headshotGo;
    HpDamageType type = HpDamageType::Normal;
    int effect = 0;
    // The value shown, before it is turned into glyphs.
    int num = 0;
    std::optional<HpTextArea> textArea;
    engine::Ref<HPController> lastHpControl;
    std::string sb;

    // The phase the number is in: 0 grow, 1 settle, 2 hold, 3 fade, 4 ended.
    int phase = 4;

    void Fields(engine::FieldVisitor& v) override;

    void ShowHPTxt(const DamageTxtInfo& damageTxtInfo);
    // One sprite tag per character of `txt`; icons are not coloured.
    std::string GetTxtStr(const std::string& txt, const std::string& color);
    void SetLastHpControl(HPController* hp);

    // The text and colour of a number, before glyphs ("b" marks a critical hit).
    static void TextOf(const DamageTxtInfo& info, std::string& text, std::string& color);

    void OnDisable() override;

private:
    struct Phases {
        float maxScale = 0.9f, scaleBackDelta = 0.3f, fadeInTime = 0.17f, scaleBackTime = 0.08f, waitTime = 0.15f,
              fadeOutTime = 0.15f;
    };
    void Step(const Phases& p);
    void End();
    void SetAlpha(float a);
    float timer_ = 0, scale_ = 0, alpha_ = 0;
    bool ending_ = false;
};

// Registers the bar template and the number template of the pool.
void RegisterHpBarTemplates();
