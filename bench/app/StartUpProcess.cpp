// The program's start as the user waits for it, a whole process from its
// start to a usable main window: time it from outside, for instance with
// `/usr/bin/time -v` or a benchmark runner that times whole commands.
//
//   korvel_startup_process prepare FOLDER
//       makes FOLDER/lab, a program folder on the generated file of 5 000
//       persons and 50 000 tests (GeneratedDatabase), and FOLDER/empty, one
//       on a file without persons; both already set up, so that a start
//       only reads
//   korvel_startup_process start FOLDER/lab
//       starts the program in that folder as its main does and ends at once
//       (without tidying up) when the main window has been drawn for the
//       first time with the browser in it
//
// The program runs on the offscreen platform unless QT_QPA_PLATFORM names
// another.

#include <unistd.h>

#include <QEvent>
#include <QObject>
#include <QScreen>

#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchProgramFolder.h"
#include "CQelBDataManager.h"
#include "CQelDatabase_SQLite.h"
#include "CQelProtocol.h"
#include "GeneratedDatabase.h"
#include "KorvelApplication.h"
#include "ProgramFolder.h"
#include "ProgramServices.h"
#include "TMainForm.h"

namespace {

// A file without persons, with a protocol so that a start copies none.
void WriteEmptyFile(const std::filesystem::path& path)
{
    auto database = std::make_unique<CQelDatabase_SQLite>("Qel Database v.3.0");
    database->Open(path.string());
    CQelBDataManager manager(std::move(database));
    CQelProtocol protocol;
    protocol.SetName("Wingate");
    protocol.SetBrakeWeights({7.5});
    manager.AddProtocol(protocol);
}

int Prepare(const std::filesystem::path& folder)
{
    const std::filesystem::path lab = folder / "lab";
    const std::filesystem::path empty = folder / "empty";
    std::filesystem::create_directories(lab);
    std::filesystem::create_directories(empty);
    if (!std::filesystem::exists(lab / "lab.s3db"))
        GeneratedDatabase::WriteLabFile(lab / "lab.s3db");
    if (!std::filesystem::exists(empty / "empty.s3db"))
        WriteEmptyFile(empty / "empty.s3db");
    BenchProgramFolder::WriteSettings(lab, lab / "lab.s3db");
    BenchProgramFolder::WriteSettings(empty, empty / "empty.s3db");
    return 0;
}

// Ends the process as soon as the watched window has painted itself.
class FirstPaint final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
    bool painted = false;
};

int Start(int argc, char** argv, const std::filesystem::path& folder)
{
    ProgramFolder::PointAt(folder);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KorvelApplication application(argc, argv);
    ProgramServices services;
    TMainForm mainForm;
    if (!mainForm.StartUpCompleted())
        _exit(1);
    FirstPaint watch;
    mainForm.installEventFilter(&watch);
    if (const QScreen* screen = mainForm.screen())
        mainForm.setGeometry(screen->availableGeometry());
    mainForm.showMaximized();
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::fflush(nullptr);
    // Ends here: the user's wait is over, and tidying up is not part of it.
    _exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc == 3 ? argv[1] : "";
    if (command == "prepare")
        return Prepare(argv[2]);
    if (command == "start")
        return Start(argc, argv, argv[2]);
    std::fprintf(stderr, "usage: %s prepare FOLDER | start FOLDER/lab | start FOLDER/empty\n", argv[0]);
    return 2;
}
