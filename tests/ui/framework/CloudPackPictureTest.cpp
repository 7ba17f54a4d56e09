/*
 * Checks how a gift pack's picture text is split at the bars into a pop-up flag, a big-card flag
 * and an icon, and how the gift panel's list is filtered by the result. Both tests read packs
 * built by one helper. The second also listens to the log, where an unreadable pack is reported.
 */
#include "ui/framework/CloudPackPicture.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "services/cloud/NoticeGiftPackInfo.h"

namespace {

std::shared_ptr<NoticeGiftPackInfo> Pack(std::string id, std::string imageInfo) {
    auto pack = std::make_shared<NoticeGiftPackInfo>();
    pack->packId = std::move(id);
    pack->imageInfo = std::move(imageInfo);
    return pack;
}

} // namespace

TEST(CloudPackPictureTest, PictureInformationReadsItsFlagsAndIcon) {
    struct Case {
        const char* info;
        bool popUp, big;
        const char* icon;
    };
    // A field that is missing or empty reads as false or as no icon, so "|1" is a big card that
    // does not pop up.
    for (const Case& c : std::vector<Case>{{"", false, false, ""},
                                           {"1", true, false, ""},
                                           {"0|1|gift_gold", false, true, "gift_gold"},
                                           {"|1", false, true, ""},
                                           {"1|0|", true, false, ""}}) {
        const auto picture = CloudPackPicture::Read(*Pack("p", c.info));
        ASSERT_TRUE(picture) << c.info;
        EXPECT_EQ(picture->isPopUp, c.popUp) << c.info;
        EXPECT_EQ(picture->isBigCard, c.big) << c.info;
        EXPECT_EQ(picture->icon, c.icon) << c.info;
    }
}

TEST(CloudPackPictureTest, APackWhosePictureDoesNotReadIsLoggedAndLeftOut) {
    std::vector<std::string> errors;
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    // Only a and b stay, in input order. The pop-up pack and the null entry drop out without an
    // error line, while "yes" and "2" are not readable flags.
    const auto packs = CloudPackPicture::GiftPanelPacks(
        {Pack("a", "0|1|x"), Pack("bad", "yes|1"), Pack("popup", "1|0"), nullptr, Pack("b", ""), Pack("bad2", "0|2")});
    // The sink writes into the local errors, so it is removed before the first ASSERT, whose
    // failure would leave the test early.
    engine::Log::RemoveSink(sink);
    ASSERT_EQ(packs.size(), 2u);
    EXPECT_EQ(packs[0]->packId, "a");
    EXPECT_EQ(packs[1]->packId, "b");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("bad图片信息配置错误,imageInfo:yes|1"), std::string::npos);
    EXPECT_NE(errors[1].find("bad2图片信息配置错误,imageInfo:0|2"), std::string::npos);
}
