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
