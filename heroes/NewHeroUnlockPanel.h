#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Image;
class Text;
} // namespace engine

enum class HeroGroupType : int32_t { Melee = 0, Shooter = 1, Mage = 2 };

// The looks the hero unlock pop-up and the hero unlock cards share.
namespace HeroUnlockLooks {
// 101..103 melee, 201..203 shooter, any other profession mage.
HeroGroupType GroupOf(int32_t profession);
// The class picture of a profession in a five-picture list; -1 keeps the layout's picture.
int BuildSpriteIndex(int32_t profession);
// The hero's class text key; empty for a profession without one.
std::string NameKey(int32_t profession);
// Shows only the model of that profession: chuizi 102, fashi 303, jujian 101, zhadan 202,
// gongjian 201 (in this order in `models`).
void ShowModels(const std::vector<engine::GameObject*>& models, int32_t profession);
} // namespace HeroUnlockLooks

// Presents a hero that has just become playable, and records it as presented.
class NewHeroUnlockPanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "NewHeroUnlockPanel";
    static constexpr float kRevealSeconds = 1.25f;

    int32_t roleProfession = 101;
    HeroGroupType heroGroupType = HeroGroupType::Melee;
    kit::Widget<engine::Text> txt_herotitle{this}, txt_heroGroup{this};
    kit::Widget<engine::Image> img_build{this}, img_eff{this}, img_heroTile{this};
    std::vector<std::string> buildSprites;     // five, see HeroUnlockLooks::BuildSpriteIndex
    std::vector<std::string> colors;           // three colour texts, by group
    std::vector<std::string> heroTitleSprites; // three, by group
    kit::Widget<engine::GameObject> star2{this}, chuizi{this}, fashi{this}, jujian{this}, zhadan{this}, gongjian{this},
        closeBtn{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    // Opens the pop-up for a profession; null (logged) when it cannot open.
    static NewHeroUnlockPanel* Open(int32_t profession);
    void Init(int32_t profession);
    void Close() override;
};

void RegisterNewHeroUnlockPanelTemplate();
