#include "ui/framework/EngineHelper.h"

#include <gtest/gtest.h>

#include "engine/anim/Material.h"
#include "tests/framework/tables/TableTestSupport.h"

TEST(EngineHelperTest, GreyMaterialsComeFromTheShippedResources) {
    auto grey = EngineHelper::GetImageGreyShader();
    auto greyObject = EngineHelper::GetImageGreyShader1();
    ASSERT_TRUE(grey);
    ASSERT_TRUE(greyObject);
    EXPECT_EQ(grey->name(), "ImageGreyShader");
    EXPECT_EQ(greyObject->name(), "ImageGreyShader 1");
    EXPECT_NE(grey, greyObject);
    EXPECT_FLOAT_EQ(grey->GetFloat("_GreyAmount"), 1.0f);
    EXPECT_TRUE(greyObject->HasProperty("_Color"));
    // One shared material per resource.
    EXPECT_EQ(EngineHelper::GetImageGreyShader(), grey);
}

TEST(EngineHelperTest, MissingGreyMaterialIsNone) {
    Vrel::test::ResourceRoot empty("no-materials");
    EXPECT_EQ(EngineHelper::GetImageGreyShader(), nullptr);
    EXPECT_EQ(EngineHelper::GetImageGreyShader1(), nullptr);
}
