/*
 * Names the application, sets its icon and wraps Qt's event delivery so that an exception from any
 * handler is shown in an error box. After that, the event loop is told to end with code 1.
 */
#include "KorvelApplication.h"

#include <QIcon>

#include <exception>

#include "UserNotification.h"

KorvelApplication::KorvelApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(kApplicationTitle);
    setWindowIcon(QIcon(":/KORVELICON.png"));
}

bool KorvelApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowEscapedError(error.what());
    } catch (...) {
        ShowEscapedError("Unknown error");
    }
    // A failure reads as one to whoever started the program.
    exit(1);
    return false;
}

void KorvelApplication::ShowEscapedError(const std::string& text)
{
    Notifier().Show(Notice{text, kApplicationTitle, NoticeIcon::Error});
}
