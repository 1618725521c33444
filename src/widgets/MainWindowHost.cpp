#include "MainWindowHost.h"

#include <QApplication>
#include <QWidget>

MainWindowHost* MainWindowHost::Find()
{
    // Looked up rather than kept in a global, so a test can put its own
    // host up as a top-level window and take it down again.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* host = dynamic_cast<MainWindowHost*>(widget))
            return host;
    }
    return nullptr;
}
