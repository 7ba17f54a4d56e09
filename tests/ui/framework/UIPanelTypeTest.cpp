/*
 * Walks each panel type from 0 to kUIPanelTypeCount - 1, checks that its name parses back to it,
 * then pins a few exact paths, names and numbers.
 */
#include "ui/framework/UIPanelType.h"

#include <gtest/gtest.h>

TEST(UIPanelTypeTest, EveryTypeNamesItsTemplateAndReadsBack) {
    for (int32_t i = 0; i < kUIPanelTypeCount; ++i) {
        const auto type = static_cast<UIPanelType>(i);
        ASSERT_FALSE(UIPanelTypeName(type).empty()) << i;
        EXPECT_EQ(ParseUIPanelType(UIPanelTypeName(type)), type) << i;
    }
    EXPECT_EQ(UIPanelTypePath(UIPanelType::Canvas), "UIPanelPrefabs/Canvas");
    EXPECT_EQ(static_cast<int>(UIPanelType::TipsPanel), 108);
    // The spelling is the lookup key: the variant with "Panel" below must not parse.
    EXPECT_EQ(ParseUIPanelType("NewVipPanal"), UIPanelType::NewVipPanal);
    EXPECT_EQ(UIPanelTypePath(UIPanelType::TemplatePanel), "UIPanelPrefabs/模板Panel");
    EXPECT_EQ(UIPanelTypePath(static_cast<UIPanelType>(kUIPanelTypeCount)), "");
    EXPECT_EQ(ParseUIPanelType("NewVipPanel"), std::nullopt);
}
