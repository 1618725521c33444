/*
 * Turns a label into a clickable link through an event filter owned by the label, and opens files
 * or web addresses, the program manual among them, with the desktop's opener.
 */
#include "LinkLabel.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>

#include <filesystem>

#include "ProgramFolder.h"
#include "UserNotification.h"

LinkLabel::LinkLabel(QLabel& label, std::function<void()> action) : QObject(&label), action_(std::move(action))
{
    QFont font = label.font();
    font.setUnderline(true);
    label.setFont(font);
    // The colour comes from the palette's link role, so it follows the style.
    label.setStyleSheet("color: palette(link);");
    label.setCursor(Qt::PointingHandCursor);
    label.installEventFilter(this);
}

void LinkLabel::Make(QLabel& label, std::function<void()> action)
{
    new LinkLabel(label, std::move(action));
}

bool LinkLabel::eventFilter(QObject* watched, QEvent* event)
{
    // A left-button release runs the action and is consumed; presses and other buttons pass on.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        action_();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool OpenWithDesktop(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

void OpenProgramManual()
{
    const std::filesystem::path manual = ProgramFolder::Path() / "QVXManual.pdf";
    if (!std::filesystem::exists(manual)) {
        ShowMessage("QVXManual.pdf not found!");
        return;
    }
    OpenWithDesktop(QUrl::fromLocalFile(QString::fromStdString(manual.string())));
}
