#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "NotificationRecorder.h"
#include "UserNotification.h"
#include "WaitFor.h"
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

// A batch runs on its workers while the caller goes on (with one worker, in
// Wait), keeps what each item said and raised for the caller, and replays it
// as a run on one thread would.
TEST_P(WorkerPoolTest, ABatchRunsWhileTheCallerGoesOnAndKeepsWhatEachItemSaid)
{
    constexpr std::size_t kItems = 10;
    std::atomic<std::size_t> ran{0};
    WorkerBatch batch(kItems, GetParam(), [&](std::size_t i) {
        ShowMessage(ItemText(i));
        ++ran;
        if (i == 4 || i == 8)
            throw std::runtime_error(ItemText(i));
    });
    if (GetParam() > 1) {
        EXPECT_TRUE(WaitFor([&] { return ran == kItems; }, std::chrono::minutes(1)));
    }
    std::vector<std::size_t> progress;
    batch.Wait([&](std::size_t done, std::size_t) { progress.push_back(done); });
    EXPECT_EQ(ran, kItems);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), kItems);
    EXPECT_TRUE(notes.Notices().empty());

    const std::vector<Notice> second = batch.TakeNotices(1);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].text, ItemText(1));
    EXPECT_FALSE(batch.Error(3));
    EXPECT_TRUE(batch.Error(4));
    try {
        batch.Replay();
        FAIL() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "item 4");
    }
    // No item asked a question: the texts are the messages.
    EXPECT_EQ(notes.Texts(), (std::vector<std::string>{"item 0", "item 2", "item 3", "item 4"}));
}

INSTANTIATE_TEST_SUITE_P(Workers, WorkerPoolTest, ::testing::Values(1u, 2u, 7u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return "Workers" + std::to_string(info.param);
                         });
