/*
 * Tests QtUserNotification and QtClipboard under a running QApplication. Each test arms
 * WhenModalIs before the call that opens a message box, so the handler runs while the box is open.
 * AnswerNextBox copies what the box shows into a BoxSeen and clicks a button, and the test checks
 * that copy after the call returns. The cases cover a plain message, the buttons and answer of
 * questions, calls from a worker thread, the box's parent window and clipboard text.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>

#include <atomic>
#include <thread>

#include "ModalDriver.h"
#include "QtClipboard.h"
#include "QtUserNotification.h"
#include "QtWait.h"
#include "WaitFor.h"

namespace {

// What a message box showed, taken while it was open.
struct BoxSeen {
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Compares the box's thread with the application's, so a box built on a worker thread shows as
    // false.
    bool onUiThread = false;
};

// Records the next box and presses `press` (the default button when none).
void AnswerNextBox(BoxSeen& seen, QMessageBox::StandardButton press = QMessageBox::NoButton)
{
    WhenModalIs<QMessageBox>([&seen, press](QMessageBox& box) {
        seen.title = box.windowTitle();
        seen.text = box.text();
        seen.format = box.textFormat();
        seen.icon = box.icon();
        seen.buttons = box.standardButtons();
        // Maps the default QPushButton back to its StandardButton so it can be compared and
        // clicked by value.
        seen.defaultButton = box.standardButton(box.defaultButton());
        seen.onUiThread = box.thread() == qApp->thread();
        // With press left at NoButton the default button is clicked, which tests how a default
        // answer is taken.
        box.button(press == QMessageBox::NoButton ? seen.defaultButton : press)->click();
    });
}

} // namespace

TEST(QtUserNotificationTest, MessageIsAPlainTextBoxWithTheApplicationTitle)
{
    QtUserNotification notifier;
    BoxSeen seen;
    AnswerNextBox(seen);

    // The markup must come back verbatim in a PlainText box, so it is shown as characters, not
    // rendered.
    notifier.Show(Notice{"<b>Anaerobic</b> & more"});

    EXPECT_EQ(seen.title, "Korvel QVX");
    EXPECT_EQ(seen.text, "<b>Anaerobic</b> & more");
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
}

TEST(QtUserNotificationTest, QuestionsOfferTheirButtonsAndReturnThePressedOne)
{
    // Each row gives the asked buttons and default, the button to press (NoButton for the
    // default), the buttons the box must offer and the answer expected; the first row takes the
    // default No and gets No.
    struct Case {
        QuestionButtons buttons;
        Answer defaultAnswer;
        QMessageBox::StandardButton press;
        QMessageBox::StandardButtons offered;
        Answer answer;
    };
    const Case cases[] = {
        {QuestionButtons::YesNo, Answer::No, QMessageBox::NoButton,
         QMessageBox::Yes | QMessageBox::No, Answer::No},
        {QuestionButtons::YesNo, Answer::No, QMessageBox::Yes,
         QMessageBox::Yes | QMessageBox::No, Answer::Yes},
        {QuestionButtons::YesNoCancel, Answer::Yes, QMessageBox::Cancel,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, Answer::Cancel},
        {QuestionButtons::OkCancel, Answer::Ok, QMessageBox::NoButton,
         QMessageBox::Ok | QMessageBox::Cancel, Answer::Ok},
    };
    QtUserNotification notifier;
    // A fresh BoxSeen and handler are armed for each case's box.
    for (const Case& c : cases) {
        BoxSeen seen;
        AnswerNextBox(seen, c.press);
        Question question{"Delete?"};
        question.buttons = c.buttons;
        question.defaultAnswer = c.defaultAnswer;

        EXPECT_EQ(notifier.Ask(question), c.answer);
        EXPECT_EQ(seen.buttons, c.offered);
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        EXPECT_EQ(seen.title, "Korvel QVX");
    }
}

TEST(QtUserNotificationTest, CallsFromAnotherThreadShowTheBoxOnTheUiThread)
{
    QtUserNotification notifier;
    BoxSeen message;
    BoxSeen question;
    std::atomic<bool> answered{false};
    Answer answer = Answer::No;

    // The message does not wait for its box (the join would hang); the
    // question waits for its answer.
    std::thread([&] { notifier.Show(Notice{"Failed to open COM-port"}); }).join();
    // The box has not opened yet, so the handler armed after the join still meets it once
    // processEvents runs.
    AnswerNextBox(message);
    EXPECT_TRUE(WaitFor([&] {
        QCoreApplication::processEvents();
        return message.onUiThread;
    }));
    // Ask blocks this thread until the box is answered, while the main thread pumps events so the
    // box can open on the UI thread.
    std::thread asking([&] {
        answer = notifier.Ask(Question{"Go on?"});
        answered = true;
    });
    AnswerNextBox(question, QMessageBox::Yes);
    EXPECT_TRUE(WaitFor([&] {
        QCoreApplication::processEvents();
        return answered.load();
    }));
    // Joined only after answered is set, so answer is complete when read.
    asking.join();

    EXPECT_EQ(message.text, "Failed to open COM-port");
    EXPECT_TRUE(question.onUiThread);
    EXPECT_EQ(answer, Answer::Yes);
}

TEST(QtClipboardTest, TextReplacesTheWholeContentAndClearEmptiesIt)
{
    QtClipboard clipboard;
    QGuiApplication::clipboard()->setText("before");

    // Text with a non-ASCII letter, a tab and a newline must replace "before" whole and round-trip
    // unchanged.
    clipboard.SetText("J\u00fcrgen\t1\n");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("J\u00fcrgen\t1\n"));
    clipboard.Clear();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

TEST(QtUserNotificationTest, BoxIsModalToTheActiveWindow)
{
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    // Activation can arrive later through events, so the test waits for it before showing the
    // notice.
    ASSERT_TRUE(ProcessEventsUntil([&] { return QApplication::activeWindow() == &window; }));
    QtUserNotification notifier;
    QWidget* parent = nullptr;
    WhenModalIs<QMessageBox>([&parent](QMessageBox& box) {
        parent = box.parentWidget();
        box.accept();
    });

    notifier.Show(Notice{"Saved"});

    EXPECT_EQ(parent, &window);
}
