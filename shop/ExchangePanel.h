#pragma once
// The redeem shops' panel: a button per open shop and the shown shop's description and building.
// The offers grid, the currencies and the renewal come with the shops themselves.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Single.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Image;
class Text;
} // namespace engine

class ExchangePanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "ExchangePanel";
    static constexpr int kShops = 5;
    // The first panel created.
    static inline engine::Single<ExchangePanel> instance;

    // The shop shown (a RedeemShopType), 1 at creation, kept while the panel lives.
    int32_t curRedeemShopType = 1;
    // Button i shows shop i + 1; each has a child "img_select".
    kit::WidgetList<engine::GameObject> redeemBtns{this};
    kit::WidgetList<engine::GameObject> goRedPoint{this};
    kit::Widget<engine::Text> txt_desc{this};
    kit::Widget<engine::Image> img_build{this};
    // One per shop, index shop - 1.
    std::vector<std::string> builds;
    kit::Widget<engine::GameObject> closeBtn{this};

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    // Draws itself on every opening, so an opener that only opens it still shows the open shops.
    void Display() override;
    void Close() override;

    // Redraws the panel for the shown shop.
    void Init();
    // Shows shop index + 1.
    void ClickRedeemBtn(int index);

private:
    void SelectMarks();
    void ShowShop();
};

void RegisterExchangePanelTemplate();
