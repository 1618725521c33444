/*
 * Runs one copy of the program as a separate process from a folder of its own and watches its
 * windows through external X tools. The constructor places the executable in that folder and
 * points HOME and the XDG data and config folders there. It also forces the xcb platform, so the
 * copy draws on the test's X server. The wait methods poll xdotool every kPollMs for visible
 * windows of this process id. The X namespace wraps xdotool and import, each limited by
 * kToolLimitMs, and talks to Xlib directly only to check the display and to close a window.
 */
#include "ProgramUnderX.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QSize>
#include <QThread>

#include <cstdlib>
#include <system_error>

#include <X11/Xlib.h>

namespace {

// Any single tool run that lasts longer than this is killed and counts as failed.
constexpr int kToolLimitMs = 15000;
constexpr unsigned long kPollMs = 100;

QString FolderText(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

} // namespace

ProgramUnderX::ProgramUnderX(const std::filesystem::path& executable, const std::filesystem::path& folder)
    : folder_(folder)
{
    const std::filesystem::path target = folder / executable.filename();
    std::error_code error;
    // A target that already exists is reused as it is.
    if (!std::filesystem::exists(target)) {
        // A hard link can fail, for example across file systems; then the file is copied.
        // copy_file without an error_code throws if that fails as well.
        std::filesystem::create_hard_link(executable, target, error);
        if (error)
            std::filesystem::copy_file(executable, target);
    }
    process_.setProgram(FolderText(target));
    process_.setWorkingDirectory(FolderText(folder));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("HOME", FolderText(folder));
    environment.insert("XDG_DATA_HOME", FolderText(folder / "data"));
    environment.insert("XDG_CONFIG_HOME", FolderText(folder / "config"));
    process_.setProcessEnvironment(environment);
    // The program's output goes straight to the test's own stdout and stderr.
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
}

ProgramUnderX::~ProgramUnderX()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool ProgramUnderX::Start()
{
    process_.start();
    return process_.waitForStarted(10000);
}

bool ProgramUnderX::Running() const
{
    return process_.state() == QProcess::Running;
}

bool ProgramUnderX::WaitForCleanExit(Limit limit)
{
    // A process that has already ended is not waited for; its recorded exit status and code decide
    // the result.
    if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(static_cast<int>(limit.count())))
        return false;
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

QString ProgramUnderX::WaitForWindow(const QString& title, Limit limit) const
{
    QElapsedTimer clock;
    clock.start();
    // The title is wrapped in ^ and $, so the regular expression must match the whole title. --pid
    // limits the search to windows of this copy.
    const QStringList search = {"search", "--all", "--onlyvisible", "--pid", QString::number(process_.processId()),
                                "--name", "^" + title + "$"};
    // The do-while always makes at least one search, even with a limit of zero, and it stops early
    // once the copy has ended.
    do {
        QString found;
        if (X::Tool("xdotool", search, &found) && !found.trimmed().isEmpty())
            return found.trimmed().section('\n', 0, 0);
        QThread::msleep(kPollMs);
    } while (clock.elapsed() < limit.count() && Running());
    return {};
}

bool ProgramUnderX::WaitUntilGone(const QString& window, Limit limit) const
{
    QElapsedTimer clock;
    clock.start();
    do {
        QString visible;
        // The pattern "." matches every window with a non-empty title.
        X::Tool("xdotool", {"search", "--all", "--onlyvisible", "--pid", QString::number(process_.processId()), "--name", "."},
                &visible);
        // Ids are compared line by line as whole strings. A failed or empty search also counts as
        // gone.
        if (!visible.split('\n').contains(window))
            return true;
        QThread::msleep(kPollMs);
    } while (clock.elapsed() < limit.count());
    return false;
}

bool ProgramUnderX::Shows(const QString& title) const
{
    // A zero limit means a single look with no waiting.
    return !WaitForWindow(title, Limit(0)).isEmpty();
}

namespace X {

bool Tool(const QString& program, const QStringList& arguments, QString* output)
{
    QProcess tool;
    tool.start(program, arguments);
    // A tool that is killed gets one more second to finish before false is returned.
    if (!tool.waitForFinished(kToolLimitMs)) {
        tool.kill();
        tool.waitForFinished(1000);
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(tool.readAllStandardOutput());
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

bool Focus(const QString& window)
{
    // With --sync, xdotool waits until the window really holds the focus.
    return Tool("xdotool", {"windowfocus", "--sync", window});
}

bool Keys(const QString& window, const QStringList& keys)
{
    return Focus(window) && Tool("xdotool", QStringList{"key", "--delay", "30"} + keys);
}

bool Type(const QString& window, const QString& text)
{
    return Focus(window) && Tool("xdotool", {"type", "--delay", "10", text});
}

bool TypePath(const QString& window, const std::filesystem::path& path)
{
    // For /tmp/out/r.pdf the field first gets "r.pdf", then Home, then "/tmp/out/", which ends as
    // the full path.
    return Type(window, QString::fromStdString(path.filename().string())) && Keys(window, {"Home"}) &&
           Type(window, QString::fromStdString(path.parent_path().string()) + '/');
}

bool Click(const QString& window, int x, int y)
{
    // The coordinates are relative to the window, and button 1 is the left button.
    return Tool("xdotool", {"mousemove", "--window", window, QString::number(x), QString::number(y), "click", "1"});
}

bool DoubleClick(const QString& window, int x, int y)
{
    return Tool("xdotool", {"mousemove", "--window", window, QString::number(x), QString::number(y), "click",
                            "--repeat", "2", "--delay", "80", "1"});
}

QSize Size(const QString& window)
{
    QString shell;
    if (!Tool("xdotool", {"getwindowgeometry", "--shell", window}, &shell))
        return {};
    QSize size;
    // With --shell, xdotool prints lines such as "WIDTH=640", so mid(6) gives 640. A missing line
    // leaves that side at QSize's invalid -1.
    for (const QString& line : shell.split('\n')) {
        if (line.startsWith("WIDTH="))
            size.setWidth(line.mid(6).toInt());
        else if (line.startsWith("HEIGHT="))
            size.setHeight(line.mid(7).toInt());
    }
    return size;
}

std::string DisplayProblem()
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        return "DISPLAY is not set: the walk needs an X server (tests/support/with-own-display gives it one)";
    // A null name opens the display that DISPLAY names.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return std::string("no X server answers on display ") + name;
    XCloseDisplay(display);
    return {};
}

bool Close(const QString& window)
{
    bool ok = false;
    // Window ids are read as decimal, the form that xdotool prints.
    const unsigned long id = window.toULong(&ok);
    if (!ok)
        return false;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XEvent event{};
    // This is the WM_PROTOCOLS message carrying WM_DELETE_WINDOW, which a window's close button
    // leads to.
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // NoEventMask sends the event to the client that created the window. XCloseDisplay then
    // flushes it to the server.
    const bool sent = XSendEvent(display, id, False, NoEventMask, &event) != 0;
    XCloseDisplay(display);
    return sent;
}

bool Picture(const QString& window, const QString& file)
{
    // ImageMagick's import captures the window by its id into the file.
    return Tool("import", {"-window", window, file});
}

} // namespace X
