/*
 * Checks that a recorder keeps message and question texts in order and answers from its script,
 * and that with no notifier a question returns its given default.
 */
#include <gtest/gtest.h>

#include "NotificationRecorder.h"
#include "UserNotification.h"

TEST(UserNotificationTest, RecorderKeepsTextsAndAnswersFromItsScript)
{
    NotificationRecorder recorder;
    recorder.ScriptAnswers({Answer::Yes});

    ShowMessage("first");
    EXPECT_EQ(AskQuestion("second?"), Answer::Yes);
    EXPECT_EQ(AskQuestion("third?", Answer::No), Answer::No); // script used up: default

    EXPECT_EQ(recorder.Texts(), (std::vector<std::string>{"first", "second?", "third?"}));
    // Only ShowMessage adds a notice: three texts were recorded, but the two questions left just
    // one notice.
    ASSERT_EQ(recorder.Notices().size(), 1u);
    EXPECT_EQ(recorder.Notices()[0].caption, "Korvel QVX");
}

TEST(UserNotificationTest, WithoutAnImplementationQuestionsTakeTheirDefault)
{
    InstallNotifier(nullptr);
    EXPECT_EQ(AskQuestion("Save?", Answer::Yes), Answer::Yes);
    EXPECT_EQ(AskQuestion("Delete?", Answer::No), Answer::No);
}
