#pragma once
#include <string>
#include <vector>

#include "battle/screens/CardViews.h"
#include "engine/core/Ref.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Text;
class Transform;
} // namespace engine
class ChangeImageShow;
KIT_WIDGET_TYPE(ChangeImageShow)
class PropItem;
class ShopRoomPanel;
enum class SkillType : int32_t;
enum class PropType : int32_t;

// The stores of a shop room; a store's value indexes its cell template.
enum class StoreType : int32_t { None = -1, CardStore = 0, PropStore = 1, CurseStore = 2 };

// One store page of a shop room: cards or relics for medals, or the removal of held curses. The
// shop room keeps the lists; the page shows them, reports each sale or removal back to it and closes
// itself once its last cell is gone. A card or relic gained anywhere while the page lives is dropped
// from the shop's lists (and from the page when it shows that store). The card and relic stores
// share one ad-paid refresh, counted by the shop room. Main thread only.
class CardShopPanel : public BaseUIForm, public ICardSelectManager {
public:
    static constexpr const char* kTypeName = "CardShopPanel";
    // Content's background child, kept whenever the cells are rebuilt.
    static constexpr const char* kBackgroundChild = "底图节点";
    static constexpr const char* kStoreTypeError = "BuyCardPanel: StoreType is Error";
    // The card cell of the card store (the prop and curse cells are the prop panels').
    static constexpr const char* kCardCellPath = "UI/Shop/ShopCardItem";
    static constexpr int kRefreshCards = 6;
    static constexpr int kRefreshProps = 3;
    // The cells pop in one after another.
    static constexpr float kPopInFirst = 0.15f, kPopInStep = 0.15f, kPopInTime = 0.2f;

    static constexpr size_t kStores = 3;
    // Cell templates by store: card cell, prop cell, curse cell.
    kit::WidgetList<engine::GameObject> ItemsPrefabs{this, kStores};
    StoreType storeType = StoreType::None;
    kit::Widget<engine::GameObject> titleNode{this};
    kit::Widget<engine::Text> StoreName{this};
    kit::Widget<engine::Text> showHaveCoin{this};
    kit::Widget<engine::Transform> Content{this};
    int itemCount = 10;
    std::vector<engine::Ref<CardVariantItem>> skillCardList;
    std::vector<engine::Ref<PropItem>> propList, curseList;
    kit::WidgetList<ChangeImageShow> changeImageShows{this};
    engine::Ref<ShopRoomPanel> parentPanel;
    kit::Widget<engine::GameObject> goBtnAds{this};
    std::string adsScence = "Refresh Store";
    int roomID = 0;

    static void Describe(engine::ComponentTypeInfo& info);
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    // Opens the page on a list of the shop room (cards for the card store, props otherwise); the
    // list's entries feed the room row roomID's refresh.
    template <class T> void Init(ShopRoomPanel* shopPanel, StoreType type, const std::vector<T>& list, int _roomID);
    template <class T> void RefreshShow(const std::vector<T>& list);
    // A cell was bought or its curse removed: the shop room drops the entry, the cell goes.
    void SelectCard(ManagerItem* script) override;
    void OnLookAdsClick();
    void LookAdsCallBack();
    void Close() override;
    // Closes the page once its store's cells are all gone.
    void CheckNull();
    void SetCoinTextShow();
    int GetItemCount() const;
    // Whether an ad or ticket refresh is on its way (further taps are ignored until it ends).
    bool refreshPending() const { return refreshPending_; }

private:
    bool refreshPending_ = false;
    void ResetInfo();
    void SetStoreName();
    void RefreshCells(const std::vector<int>& entries);
    // Builds one cell of the page's store; null (logged) when the store or its template is wrong.
    ManagerItem* CreateCell(int entry);
    void PopIn(engine::GameObject* cell, float& delay);
    void RefreshAdsBtn();
};

void RegisterCardShopPanelTemplate();
