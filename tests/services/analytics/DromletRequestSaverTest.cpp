/*
 * Exercises a message queue that holds 80 entries in a saved buffer and spills later ones into
 * numbered files of 80. Posts carry running numbers, so a test can tell which message sits where
 * after a restart, a refill or a save replacement.
 */
#include "services/analytics/DromletRequestSaver.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/io/FileSystem.h"
#include "framework/save/DataCoder.h"

namespace {

int Pieces(const std::string& text) {
    // Each stored message ends with the separator, so counting separators counts messages.
    int n = 0;
    for (char c : text) n += c == DromletRequestSaver::splitChar ? 1 : 0;
    return n;
}

void Post(int from, int to) {
    for (int i = from; i <= to; ++i) DromletRequestSaver::PostText("m" + std::to_string(i));
}

} // namespace

TEST(DromletRequestSaverTest, TheBufferFillsFirstThenFilesOfEightyAndAllSurvivesARestart) {
    Post(1, 80);
    EXPECT_EQ(DromletRequestSaver::BuffListCount(), 80);
    EXPECT_EQ(DromletRequestSaver::LeftExtraFilesCount(), 0);
    Post(81, 160);
    EXPECT_EQ(Pieces(DromletRequestSaver::ReadFile(0)), 80);
    EXPECT_FALSE(engine::FileSystem::Exists(DromletRequestSaver::GetFilePath(1)));
    Post(161, 161);
    EXPECT_EQ(DromletRequestSaver::ReadFile(1), std::string("m161") + DromletRequestSaver::splitChar);
    EXPECT_EQ(DromletRequestSaver::QueuedCount(), 161);

    // The buffer is part of the save and must be written out before the reset drops the state in
    // memory.
    Vrel::DataCoder::Flush();
    engine::Engine::Reset(); // the next launch on the same folder
    EXPECT_EQ(DromletRequestSaver::BuffListCount(), 80);
    EXPECT_EQ(DromletRequestSaver::LeftExtraFilesCount(), 2);
    EXPECT_EQ(DromletRequestSaver::QueuedCount(), 161);

    // A batch tops the buffer up from the oldest file only below 40.
    DromletRequestSaver::RemoveFrontRange(40);
    DromletRequestSaver::TryToInjectionFileToBuffer();
    EXPECT_EQ(DromletRequestSaver::BuffListCount(), 40);
    DromletRequestSaver::RemoveFrontRange(1);
    DromletRequestSaver::TryToInjectionFileToBuffer();
    // 39 left in the buffer plus the 80 of file 0 make 119. Index 39 is the first one from the
    // file, m81, and with m161 still in file 1 the queue holds 120, which is 161 minus the 41
    // removed.
    EXPECT_EQ(DromletRequestSaver::BuffListCount(), 119);
    EXPECT_EQ(DromletRequestSaver::LastBufferList()[39], "m81");
    EXPECT_FALSE(engine::FileSystem::Exists(DromletRequestSaver::GetFilePath(0)));
    EXPECT_EQ(DromletRequestSaver::QueuedCount(), 120);
}

TEST(DromletRequestSaverTest, ASaveReplaceLeavesNoOverflowFileOfTheOldSave) {
    // 170 messages split into 80 in the buffer, 80 in file 0 and 10 in file 1.
    Post(1, 170);
    ASSERT_TRUE(engine::FileSystem::Exists(DromletRequestSaver::GetFilePath(0)));
    ASSERT_TRUE(engine::FileSystem::Exists(DromletRequestSaver::GetFilePath(1)));
    DromletRequestSaver::ReloadNeededSave();
    EXPECT_EQ(DromletRequestSaver::QueuedCount(), 0);
    for (int i = 0; i < DromletRequestSaver::maxFileCount; ++i)
        EXPECT_FALSE(engine::FileSystem::Exists(DromletRequestSaver::GetFilePath(i))) << i;
    // The new save's messages are its own.
    Post(1, 81);
    EXPECT_EQ(DromletRequestSaver::ReadFile(0), std::string("m81") + DromletRequestSaver::splitChar);
}
