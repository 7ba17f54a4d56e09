#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/tables/StaticInfo.h"
#include "ui/framework/BaseUIForm.h"

namespace engine {
class Image;
class Text;
} // namespace engine

// A row of "table/table_Legend": the icon numbers one legend row shows.
class CutlineItemInfo : public Vrel::StaticInfo {
public:
    static constexpr const char* kTablePath = "table/table_Legend";
    std::vector<int32_t> content;
    void Fields(engine::FieldVisitor& v);
};

// One icon of a legend row: icon number n shows iconList[n - 1]; a number outside the list shows
// no icon.
class CutlineItem : public engine::Component {
public:
    static constexpr const char* kTypeName = "CutlineItem";
    static constexpr const char* kPoolName = "CutlineItem";
    static constexpr const char* kTemplatePath = "UI/Pool/CutlineItem";
    std::vector<std::string> iconList;

    void Fields(engine::FieldVisitor& v) override;
    void Init(int32_t n);
};

// One legend row: the question mark alone (a row of just the unknown icon), nothing (no icons), or
// its icons taken from the pool.
class CutlineTypeItem : public kit::View {
public:
    static constexpr const char* kTypeName = "CutlineTypeItem";
    // The icon number the question mark stands for.
    static constexpr int32_t kQuestionIcon = 7;
    int32_t type = 0;
    kit::Widget<engine::GameObject> question{this}, itemParent{this};

    void Fields(engine::FieldVisitor& v) override;
    void Init(const std::vector<int32_t>& list);
};

// The chapter map's legend of room icons; row i shows the legend table's row i + 1.
class CutlinePanel : public BaseUIForm {
public:
    static constexpr const char* kTypeName = "CutlinePanel";
    kit::WidgetList<CutlineTypeItem> cutlineTypeItems{this};

    void Awake() override;
    void Start() override;
    void ClosePanel();
};

// A titled divider between lists: type 0 and 1 pick its picture and place; the title is a key.
class CutOffLineItem : public kit::View {
public:
    static constexpr const char* kTypeName = "CutOffLineItem";
    static constexpr const char* kPoolName = "CutOffLineItem";
    static constexpr const char* kTemplatePath = "UI/Pool/CutOffLineItem";
    kit::Widget<engine::Image> image{this};
    kit::Widget<engine::Text> title{this};
    std::vector<std::string> sprList;

    void Fields(engine::FieldVisitor& v) override;
    void Init(int32_t type, const std::string& titleKey);
};

void RegisterCutlineTemplates();
