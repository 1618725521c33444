#include <gtest/gtest.h>

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Controls.h"
#include "ModalDriver.h"
#include "NotificationRecorder.h"
#include "QtWait.h"
#include "TDataLoggerForm.h"
#include "TempDir.h"
#include "TempHome.h"

#include <filesystem>

namespace {

const std::string kTwoLines = "\x31\x32\x38\x09\x31\x30\x30\x0D\x0A\x32\x32\x34\x09\x32\x30\x30\x0D\x0A";

class DataLoggerTest : public ::testing::Test {
protected:
    DataLoggerTest()
    {
        logger.AddLine("128\t100");
        logger.AddLine("224\t200");
    }

    void Click(const char* name) { Control<QPushButton>(logger, name).click(); }

    // Answers the save dialog with a name in the temporary folder; an empty
    // name cancels it.
    void ExportAs(const QString& name)
    {
        WhenModalIs<QFileDialog>([name](QFileDialog& dialog) { AnswerFileDialog(dialog, name); });
        Click("ExportButton");
    }

    TDataLoggerForm logger;
    TempDir dir;
    NotificationRecorder notes;
};

} // namespace

TEST_F(DataLoggerTest, CopiesAndExportsTheLinesWithCrLf)
{
    EXPECT_EQ(logger.windowTitle(), "DataLoggerForm");
    EXPECT_EQ(Control<QPlainTextEdit>(logger, "DebugMemo").toPlainText(), "DebugMemo\n128\t100\n224\t200");
    logger.show();
    SaveScreenshot(logger, "TDataLoggerForm");

    Click("CopyButton");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), kTwoLines);

    ExportAs(QString::fromStdString((dir / "log.xls").string()));
    EXPECT_EQ(dir.Read("log.xls"), kTwoLines);
    EXPECT_TRUE(notes.Texts().empty());
}

// A name whose last dot is part of it ("log.2026") still gets ".xls"; the
// save dialog opens in the user's documents folder, never in the program's
// working folder, and the next time where the last export went.
TEST_F(DataLoggerTest, ExportsGetTheExtensionAndTheDialogOpensInTheDocumentsThenTheLastFolder)
{
    const TempHome home;
    std::vector<std::string> opened;
    const auto exportAs = [&](const std::filesystem::path& name) {
        WhenModalIs<QFileDialog>([&](QFileDialog& dialog) {
            opened.push_back(dialog.directory().absolutePath().toStdString());
            AnswerFileDialog(dialog, QString::fromStdString(name.string()));
        });
        Click("ExportButton");
    };

    exportAs("log.2026");
    exportAs(dir / "Run.XLS");
    exportAs("again");

    EXPECT_EQ(opened, (std::vector<std::string>{home.Documents(), home.Documents(), dir.Path()}));
    EXPECT_TRUE(std::filesystem::exists(home.Documents() / "log.2026.xls"));
    EXPECT_FALSE(std::filesystem::exists(home.Documents() / "log.2026"));
    EXPECT_TRUE(std::filesystem::is_empty(home.Working()));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"Run.XLS", "again.xls"}));
    EXPECT_EQ(dir.Read("again.xls"), kTwoLines);
    EXPECT_TRUE(notes.Texts().empty());
}

TEST_F(DataLoggerTest, ClearEmptiesTheMemoAndTheList)
{
    Click("ClearButton");
    EXPECT_EQ(Control<QPlainTextEdit>(logger, "DebugMemo").toPlainText(), "");
    EXPECT_EQ(logger.LogText(), "");
    logger.AddLine("192\t7");
    EXPECT_EQ(logger.LogText(), "192\t7\r\n");
}

TEST_F(DataLoggerTest, ACancelledExportWritesNothingAndSaysNothing)
{
    ExportAs("");
    EXPECT_TRUE(dir.Names().empty());
    EXPECT_TRUE(notes.Texts().empty());
}

// The file goes through a file beside it (AtomicFile, tested on its own), so a
// failed write keeps the old file; here the "folder" is a plain file, which
// takes no files at all, even for root. (Not a folder of /proc: the save
// dialog would look into it, and reading /proc/kmsg blocks for ever.)
TEST_F(DataLoggerTest, AFailedExportSaysSo)
{
    dir.Write("plain", "");
    ExportAs(QString::fromStdString((dir / "plain" / "log.xls").string()));
    EXPECT_EQ(notes.Texts(), std::vector<std::string>{"Error while making the export!"});
}
