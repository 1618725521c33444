#pragma once

#include <QObject>

#include <functional>

class QLabel;
class QUrl;

// Makes a plain label act as a link: underlined, the hand cursor over it, and
// a left click runs the action. The label keeps its plain text.
class LinkLabel : public QObject {
public:
    static void Make(QLabel& label, std::function<void()> action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LinkLabel(QLabel& label, std::function<void()> action);

    std::function<void()> action_;
};

// Opens a web address or file with the desktop's opener; false when the
// desktop could not open it.
bool OpenWithDesktop(const QUrl& url);

// Opens "QVXManual.pdf" from the program's folder; shows
// "QVXManual.pdf not found!" when it is not there.
void OpenProgramManual();
