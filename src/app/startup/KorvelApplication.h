#pragma once

#include <QApplication>

#include <string>

// The application object. An exception that escapes an event handler is
// shown and ends the program, as an error that escapes start-up does.
class KorvelApplication : public QApplication {
    Q_OBJECT

public:
    KorvelApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows what escaped in the program's error box.
    static void ShowEscapedError(const std::string& text);
};
