#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "ui/framework/BoundWidgets.h"

namespace engine {
class Image;
}
namespace Vrel {
class EventListener;
}

// One page dot of a pager: type 0 belongs to the hero unlock pager, any other type to the gift
// carousel, where it is the card's colour kind (the carousel pager is not built yet: its dots
// only take their look). A tap moves its pager to its page; every
// "SelectPointPage" re-draws it selected or plain.
class Btn_point : public kit::View {
public:
    static constexpr const char* kTypeName = "Btn_point";
    static constexpr float kSelectedScale = 1.2f;

    kit::Widget<engine::Image> image{this};
    // Two colour texts without "#": [0] for types 0 and 2, [1] for the others.
    std::vector<std::string> colors{"FFD34D", "4DC3FF"};
    int32_t index = 0;
    int32_t type = 0;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    void Init(int32_t index, int32_t type);
    // Selected when `page` is this dot's page.
    void ShowFor(int32_t page);
    void ShowSelected(bool selected);

private:
    int32_t CurrentPage() const;
    bool clickBound_ = false;
    std::shared_ptr<Vrel::EventListener> listener_;
};

namespace engine {
class UiNode;
}
// A dot's layout as a child "pointGo" of parent, with its component.
Btn_point* BuildBtnPoint(engine::UiNode& parent);
