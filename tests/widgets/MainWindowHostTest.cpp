/*
 * Checks that MainWindowHost::Find returns a RecordingMainWindowHost only while it lives, and null
 * before and after.
 */
#include <gtest/gtest.h>

#include <memory>

#include "MainWindowHost.h"
#include "RecordingMainWindowHost.h"

TEST(MainWindowHost, FoundWhileItsWindowExistsAndNotAfter)
{
    EXPECT_EQ(MainWindowHost::Find(), nullptr);
    {
        auto host = std::make_unique<RecordingMainWindowHost>();
        EXPECT_EQ(MainWindowHost::Find(), host.get());
    }
    EXPECT_EQ(MainWindowHost::Find(), nullptr);
}
