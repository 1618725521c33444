#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <string>
#include <filesystem>

// One running copy of the program, started from a program folder of its own
// on the test's X server, and the X tools (xdotool, import) that act on its
// windows as a person's hands would. Every wait is bounded.
class ProgramUnderX {
public:
    using Limit = std::chrono::milliseconds;

    // Puts the program file into the folder (a hard link when it can, else a
    // copy): the program keeps its settings and files beside itself.
    ProgramUnderX(const std::filesystem::path& executable, const std::filesystem::path& folder);
    ~ProgramUnderX(); // kills the copy when it still runs
    ProgramUnderX(const ProgramUnderX&) = delete;
    ProgramUnderX& operator=(const ProgramUnderX&) = delete;

    bool Start();
    bool Running() const;
    // Waits for the end; true when it ended by itself with exit code 0.
    bool WaitForCleanExit(Limit limit);

    // The id of a visible window of this copy whose whole title matches the
    // regular expression; empty when none shows within the limit.
    QString WaitForWindow(const QString& title, Limit limit = std::chrono::seconds(20)) const;
    bool WaitUntilGone(const QString& window, Limit limit = std::chrono::seconds(20)) const;
    bool Shows(const QString& title) const;

private:
    std::filesystem::path folder_;
    QProcess process_;
};

// The X tools on the test's display; each runs to its end within a bound
// and answers whether it succeeded.
namespace X {

// Why no X server answers on the test's display; empty when one does.
std::string DisplayProblem();
bool Tool(const QString& program, const QStringList& arguments, QString* output = nullptr);
// Gives the window the keyboard, as a click on its title bar would.
bool Focus(const QString& window);
// Keys by their X names ("Return", "alt+f"), to the focused window.
bool Keys(const QString& window, const QStringList& keys);
bool Type(const QString& window, const QString& text);
// A file's full path into a file name field: the file's name first, then,
// with Home, its folder in front of it, so that no text on the way names a
// file or folder (the name alone must name nothing in the folder the field
// starts from). A text that names one opens the field's list of completions,
// which takes the keyboard; a busy program handles the focus changes of
// that grab only after the keys typed behind them, and leaves its dialog
// inactive while it inserts them. A file dialog then keeps the folder it
// selected for such a text, and Enter opens that folder instead of choosing
// the file.
bool TypePath(const QString& window, const std::filesystem::path& path);
// A left click at a point given relative to the window's top-left corner.
bool Click(const QString& window, int x, int y);
bool DoubleClick(const QString& window, int x, int y);
// The window's size.
QSize Size(const QString& window);
// Asks the window to close, as the close button of its title bar does.
bool Close(const QString& window);
// A picture of the window ("root": the whole screen) into a PNG file.
bool Picture(const QString& window, const QString& file);

} // namespace X
