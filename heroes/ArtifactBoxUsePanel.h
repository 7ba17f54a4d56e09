#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "player/ItemType.h"
#include "player/RewardUnits.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Image;
class RecyclingScrollList;
class Text;
} // namespace engine
class ItemTaleData;
class ShowAwardItem;
KIT_WIDGET_TYPE(ShowAwardItem)
class ArtifactBoxUsePanel;

// One offered item of an artifact box, with its chosen count and plus and minus.
class ArtifactExchangeItem : public kit::View {
public:
    static constexpr const char* kTypeName = "ArtifactExchangeItem";

    kit::Widget<ShowAwardItem> awardItem{this};
    kit::Widget<engine::Text> useCount{this};
    kit::Widget<engine::GameObject> btn_add{this}, btn_sub{this}, awardSlot{this};
    ItemType itemType = ItemType::None;
    engine::Ref<ArtifactBoxUsePanel> Manager;

    void Awake() override;
    void Init(ArtifactBoxUsePanel* manager, ItemType type);
    void OnAdd();
    void OnSub();
    void RefreshCount();
};

// The choice pop-up of an artifact box (items 501..503): the player spreads as many uses as the
// boxes allow over the box's offers; using spends the boxes and grants the choice, then shows it.
class ArtifactBoxUsePanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "ArtifactBoxUsePanel";
    static void Describe(engine::ComponentTypeInfo& info);
    // Box 501 offers misc row 1101's list, 502 row 1102's, 503 row 1103's.
    static constexpr int32_t kFirstBox = 501, kLastBox = 503, kOfferRowBase = 600;

    kit::Widget<engine::Text> itemName{this}, Explain{this}, useCountAndMaxCount{this}, useBtnText{this};
    kit::Widget<engine::Image> icon{this}, useBtnImage{this};
    kit::Widget<engine::GameObject> closeBtn{this}, useBtn{this};
    kit::Widget<engine::RecyclingScrollList> listComponent{this};
    std::shared_ptr<ItemTaleData> itemData;
    std::vector<ItemType> dataList;
    // Chosen counts in the order they were first chosen.
    std::vector<std::pair<ItemType, int32_t>> useDict;
    int32_t maxNum = 0;

    void Awake() override;

    void Init(ItemType itemType);
    int32_t GetUseCount() const;
    void AddDictValue(ItemType info, int32_t num);
    int32_t GetDictValue(ItemType info) const;
    bool CheckDictCanAdd() const;
    void OnUseClick();
    void OnCloseClick();

private:
    void RefreshCounter();
};

void RegisterArtifactBoxTemplates();
