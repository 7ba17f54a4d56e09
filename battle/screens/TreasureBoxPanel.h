#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

class BtnItemAni;
KIT_WIDGET_TYPE(BtnItemAni)
enum class PropType : int32_t;
enum class SkillType : int32_t;

// The box room: the player opens a box for medals or for free (each drawn from its own weighted
// library of boxes), or walks on. An opened box's medals, props and card are worked out first and
// shown in the reward reveal; the room is passed once, when the reveal is done or the player walks
// on, and also when opening fails (the medals paid are given back). Main thread only.
class TreasureBoxPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "TreasureBoxPanel";
    static constexpr int kBoxPrice = 100;
    static constexpr int kPaidLibrary = 1405;
    static constexpr int kFreeLibrary = 1406;
    static constexpr const char* kNotEnoughTip = "飘分提示_奖牌不足";
    static constexpr const char* kBoxTipPrefix = "房间宝箱_提示_";
    static constexpr const char* kErrorPrefix = "宝箱房报错 BoxID:";

    kit::Widget<engine::GameObject> prefabs{this};
    kit::Widget<engine::GameObject> tipsNode{this};
    kit::Widget<BtnItemAni> payCoinNode{this};
    int madelNum = 0;
    std::vector<PropType> propTypes;
    std::vector<SkillType> skillTypes;
    // The free opening and the way on.
    kit::Widget<engine::GameObject> btnFree{this}, btnForward{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    void Init();
    // 0 opens a paid box, any other value a free one.
    void OpenBox(int type);
    void GoForward();
    // The reveal is done.
    void SelectOver();
    void TipsAni(float delay);
    void Empty() {}
    // The room was passed from this panel (once per Init).
    bool passed() const { return passed_; }

private:
    bool opened_ = false;
    bool passed_ = false;
    void RefreshPayButton();
    void PassRoom();
    void Fail(int boxID, const std::string& what, int refund);
};

void RegisterTreasureBoxPanelTemplate();
