#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "NotificationRecorder.h"
#include "UserNotification.h"
#include "WorkerPool.h"

namespace {

class WorkerPoolTest : public ::testing::TestWithParam<unsigned> {
protected:
    NotificationRecorder notes;
};

std::string ItemText(std::size_t i)
{
    return "item " + std::to_string(i);
}

} // namespace

// Whatever the number of workers, each item runs once, and the user hears
// from the items in their order, as from a run on one thread.
TEST_P(WorkerPoolTest, EveryItemRunsOnceAndSpeaksInItsTurn)
{
    constexpr std::size_t kItems = 40;
    std::vector<std::atomic<int>> runs(kItems);
    std::vector<std::size_t> progress;
    RunOnWorkers(
        kItems, GetParam(),
        [&](std::size_t i) {
            ++runs[i];
            ShowMessage(ItemText(i));
            EXPECT_EQ(AskQuestion("Go on?", Answer::Yes), Answer::Yes);
        },
        [&](std::size_t done, std::size_t total) {
            EXPECT_EQ(total, kItems);
            progress.push_back(done);
        });
    for (std::size_t i = 0; i < kItems; ++i)
        EXPECT_EQ(runs[i], 1) << i;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < kItems; ++i)
        expected.push_back(ItemText(i));
    std::vector<std::string> shown;
    for (const Notice& notice : notes.Notices())
        shown.push_back(notice.text);
    EXPECT_EQ(shown, expected);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), kItems);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

// The first failing item in order raises its error, after the messages of
// the items before it and none of those after it.
TEST_P(WorkerPoolTest, TheFirstFailureInOrderIsRaised)
{
    try {
        RunOnWorkers(10, GetParam(), [](std::size_t i) {
            ShowMessage(ItemText(i));
            if (i == 3 || i == 7)
                throw std::runtime_error(ItemText(i));
        });
        FAIL() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "item 3");
    }
    std::vector<std::string> shown;
    for (const Notice& notice : notes.Notices())
        shown.push_back(notice.text);
    EXPECT_EQ(shown, (std::vector<std::string>{"item 0", "item 1", "item 2", "item 3"}));
}

INSTANTIATE_TEST_SUITE_P(Workers, WorkerPoolTest, ::testing::Values(1u, 2u, 7u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return "Workers" + std::to_string(info.param);
                         });
