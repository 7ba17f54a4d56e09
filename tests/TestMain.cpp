#include <gtest/gtest.h>

#include "tests/support/TestEnv.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // After the printer: a test's own lines come before what its reset logs.
    ::testing::UnitTest::GetInstance()->listeners().Append(new arpg::test::TestEnvironment());
    return RUN_ALL_TESTS();
}
