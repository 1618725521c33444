/*
 * Shows notices and questions in a QMessageBox, mapping the program's icon, answer and button
 * values onto Qt's. On the UI thread both Show and Ask run the box at once. From another thread,
 * Show queues the box on the application object and returns straight away, while Ask blocks until
 * the UI thread has the answer.
 */
#include "QtUserNotification.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace {

bool OnUiThread()
{
    // Compares with the thread that owns the application object.
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

QMessageBox::Icon ToIcon(NoticeIcon icon)
{
    switch (icon) {
    case NoticeIcon::Information: return QMessageBox::Information;
    case NoticeIcon::Warning: return QMessageBox::Warning;
    case NoticeIcon::Error: return QMessageBox::Critical;
    case NoticeIcon::Question: return QMessageBox::Question;
    // None, and any value outside the enumeration, gives no icon.
    case NoticeIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton ToButton(Answer answer)
{
    switch (answer) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: break;
    }
    return QMessageBox::No;
}

QMessageBox::StandardButtons ToButtons(QuestionButtons buttons)
{
    switch (buttons) {
    case QuestionButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case QuestionButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case QuestionButtons::YesNo: break;
    }
    return QMessageBox::Yes | QMessageBox::No;
}

// Escape and the close button give Cancel where there is one, else No.
Answer EscapeAnswer(QuestionButtons buttons)
{
    return buttons == QuestionButtons::YesNo ? Answer::No : Answer::Cancel;
}

int RunBox(const std::string& caption, const std::string& text, NoticeIcon icon,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    // Modal to the window the user is in: a box without parent can open
    // behind a result window that stays on top.
    QMessageBox box(ToIcon(icon), QString::fromStdString(caption), QString::fromStdString(text),
                    buttons, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    return box.exec();
}

void ShowBox(const Notice& notice)
{
    RunBox(notice.caption, notice.text, notice.icon, QMessageBox::Ok, QMessageBox::Ok);
}

Answer AskBox(const Question& question)
{
    const int button = RunBox(question.caption, question.text, question.icon,
                              ToButtons(question.buttons), ToButton(question.defaultAnswer));
    // Maps the pressed button back to an answer; a result that matches none of them falls back to
    // the answer Escape gives.
    for (Answer answer : {Answer::Ok, Answer::Cancel, Answer::Yes, Answer::No})
        if (button == ToButton(answer))
            return answer;
    return EscapeAnswer(question.buttons);
}

} // namespace

void QtUserNotification::Show(const Notice& notice)
{
    if (OnUiThread())
        ShowBox(notice);
    else
        QMetaObject::invokeMethod(qApp, [notice] { ShowBox(notice); }, Qt::QueuedConnection);
}

Answer QtUserNotification::Ask(const Question& question)
{
    if (OnUiThread())
        return AskBox(question);
    Answer answer = question.defaultAnswer;
    // Capturing by reference works here because the blocking connection keeps this frame alive
    // until the box has been answered.
    QMetaObject::invokeMethod(qApp, [&] { answer = AskBox(question); },
                              Qt::BlockingQueuedConnection);
    return answer;
}
