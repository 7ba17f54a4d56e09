/*
 * Writes small JSON files under a temporary resource root and checks what the panel configuration
 * makes of them, both for readable input and for a broken or absent file.
 */
#include "ui/framework/UIConfig.h"

#include <gtest/gtest.h>

#include "tests/framework/tables/TableTestSupport.h"

TEST(UIConfigTest, PanelConfigurationReadsItsPairsAndPanelNames) {
    Vrel::test::ResourceRoot root("ui-config");
    root.Write("PanelConfig/UIPanelConfigInfo.json",
               R"({"configInfo": [{"Key": "TipsPanel", "Value": "UIPanelPrefabs/TipsPanel"},
                                  {"Key": "NoSuchPanel", "Value": "x"}]})");
    UIPanelInformation info("PanelConfig/UIPanelConfigInfo");
    EXPECT_TRUE(info.ok());
    // This counts the pairs in the file, while the dictionary keeps those whose key names a
    // UIPanelType: NoSuchPanel is in the 2 but not in the 1.
    EXPECT_EQ(info.GetAppSettingMaxNumber(), 2);
    ASSERT_EQ(UIPanelInformation::UITypeDic().size(), 1u);
    EXPECT_EQ(UIPanelInformation::UITypeDic().at(UIPanelType::TipsPanel), "UIPanelPrefabs/TipsPanel");
}

TEST(UIConfigTest, AFileThatDoesNotReadLeavesTheSettingsEmpty) {
    Vrel::test::ResourceRoot root("ui-config-bad");
    // The key is a number instead of a string and the value is absent, so this file exists but
    // fails to read; the second path has no file.
    root.Write("PanelConfig/Bad.json", R"({"configInfo": [{"Key": 1}]})");
    for (const char* path : {"PanelConfig/Bad", "PanelConfig/Missing"}) {
        ConfigManagerByJson config(path);
        EXPECT_FALSE(config.ok()) << path;
        EXPECT_EQ(config.GetAppSettingMaxNumber(), 0) << path;
    }
    EXPECT_TRUE(ConfigManagerByJson("").ok());
}
