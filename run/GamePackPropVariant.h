#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "ui/framework/BoundWidgets.h"

namespace engine {
class Image;
class Text;
} // namespace engine
enum class PropType : int32_t;

// Shows a prop row on a cell: its icon, its name and the gain (bgSprites[0]) or curse (bgSprites[1])
// background; other properties leave the background. False, logged under `who`, without a row.
bool ShowPropCell(PropType type, engine::Image* icon, engine::Text* name, engine::Image* bg,
                  const std::vector<std::string>& bgSprites, const char* who);

// A selectable prop cell of a prop list: picture, name and relic or curse background. A tap toggles
// its selection and tells the list which cell changed ("RefreshPropSelectPanel" with the index); the
// list then has every cell refresh its look.
class GamePackPropVariant : public kit::View {
public:
    static constexpr const char* kTypeName = "GamePackPropVariant";
    static constexpr float kSelectScale = 1.1f;
    static constexpr float kSelectTime = 0.1f;

    kit::Widget<engine::Image> icon{this}, bg{this};
    kit::Widget<engine::Text> propName{this};
    // Relic background first, curse background second.
    std::vector<std::string> bgSprites = std::vector<std::string>(2);
    // The selection glow.
    kit::Widget<engine::GameObject> selectEffect{this};
    bool isSelect = false;
    int index = 0;
    int propType = 0;
    engine::Vector3 defaultScale{1, 1, 1};

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    // Shows the prop (an unknown prop is logged and shows an empty cell) and keeps its index.
    void InitPropItem(PropType type, int _index);
    void OnClick();
    // Selected: grows to its selected size on real time, then shows the glow; else at once back to its
    // default size without the glow.
    void RefreshPropItem();
};
