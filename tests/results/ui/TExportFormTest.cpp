/*
 * Checks the export destination form and the Qt export dialogs that drive it: choosing the
 * clipboard or an Excel file, the save dialog's filter, suffix and starting folder, and the file
 * names that come back. Modal dialogs are answered by handlers registered with WhenModalIs, so
 * each helper here must run before the ChooseDestination, ChooseSaveFile or Export call that opens
 * the dialog. For a file item the destination form comes first and the save dialog follows.
 * ChooseDestination gives nothing when the form is rejected or the save dialog gets an empty name.
 * Later tests check numbered file names, the saved text and which window the dialogs belong to.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "ClipboardRecorder.h"
#include "DataExporter.h"
#include "FixedTextExporter.h"
#include "ModalDriver.h"
#include "NotificationRecorder.h"
#include "QtExportDialogs.h"
#include "TExportForm.h"
#include "QtWait.h"
#include "TempDir.h"
#include "TempHome.h"

#include <filesystem>

namespace {

// Selects an item of the destination form and presses OK.
void ChooseItem(int index)
{
    // The index counts the items as offered, which change with the allowed exports, so the same
    // index can mean a different item from call to call.
    WhenModalIs<TExportForm>([index](TExportForm& form) {
        form.SetItemIndex(index);
        form.findChild<QPushButton*>("BitBtn1")->click();
    });
}

void AnswerSaveDialog(const QString& name)
{
    // An empty name makes ChooseDestination give nothing, as the last step of
    // FileItemsTakeTheNameFromTheSaveDialog shows.
    WhenModalIs<QFileDialog>([name](QFileDialog& dialog) { AnswerFileDialog(dialog, name); });
}

} // namespace

TEST(TExportFormTest, OpensWithTheClipboardSelectedAndASaveDialogForExcelFiles)
{
    // Built directly with the proposed name; the save dialog child already holds that name with
    // .xls before anything is chosen.
    TExportForm form(nullptr, "Anaerobic - AB");

    EXPECT_EQ(form.windowTitle(), "Select Destination");
    EXPECT_EQ(form.findChild<QGroupBox*>("exportRadioGroup")->title(), " Destination ");
    EXPECT_EQ(form.Items(), (QStringList{"Clipboard", "Compact Excel File", "Extended Excel File",
                                         "Raw Data to Excel File"}));
    EXPECT_EQ(form.ItemIndex(), 0);
    form.show();
    // Every text fits with the desktop's font, the title too ("Select
    // ...nation" was all a title bar had room for), beside the title bar's
    // icon and close button.
    for (const QRadioButton* item : form.findChildren<QRadioButton*>())
        EXPECT_GE(item->width(), item->sizeHint().width()) << item->text().toStdString();
    QFont bold = form.font();
    bold.setBold(true);
    EXPECT_GE(form.width(), QFontMetrics(bold).horizontalAdvance(form.windowTitle()) + 60);
    SaveScreenshot(form, "TExportForm");
    auto* save = form.findChild<QFileDialog*>("SaveDialog");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->nameFilters(), QStringList{"Excel files (*.xls)"});
    EXPECT_EQ(save->defaultSuffix(), "xls");
    // The dialog does not confirm overwriting; the export test below shows a taken name stepped on
    // to a free numbered one.
    EXPECT_TRUE(save->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(save->selectedFiles().value(0).section('/', -1), "Anaerobic - AB.xls");
}

TEST(TExportFormTest, OffersTheItemsThatTheExportAllows)
{
    struct Case {
        bool allowExtended;
        bool allowRaw;
        QStringList items;
    };
    // Clipboard and compact are offered in every case; extended and raw come and go with their
    // flags and keep their order.
    const Case cases[] = {
        {true, true,
         {"Clipboard", "Compact Excel File", "Extended Excel File", "Raw Data to Excel File"}},
        {true, false, {"Clipboard", "Compact Excel File", "Extended Excel File"}},
        {false, true, {"Clipboard", "Compact Excel File", "Raw Data to Excel File"}},
        {false, false, {"Clipboard", "Compact Excel File"}},
    };
    QtExportDialogs dialogs;
    for (const Case& c : cases) {
        QStringList offered;
        WhenModalIs<TExportForm>([&offered](TExportForm& form) {
            offered = form.Items();
            // Rejecting the form makes ChooseDestination give nothing, so each case checks that as
            // well.
            form.reject();
        });
        EXPECT_FALSE(dialogs.ChooseDestination("r", c.allowExtended, c.allowRaw));
        EXPECT_EQ(offered, c.items);
    }
}

TEST(TExportFormTest, FileItemsTakeTheNameFromTheSaveDialog)
{
    TempDir dir;
    QtExportDialogs dialogs;

    // The clipboard needs no save dialog, so it comes back with an empty file name.
    ChooseItem(0);
    const auto clipboard = dialogs.ChooseDestination("r", true, true);
    ASSERT_TRUE(clipboard);
    EXPECT_EQ(clipboard->index, 0);
    EXPECT_EQ(clipboard->fileName, "");

    // A name typed without extension gets ".xls".
    ChooseItem(2);
    AnswerSaveDialog(QString::fromStdString((dir / "report").string()));
    // With extended disallowed the items are Clipboard, Compact and Raw, so index 2 is the raw
    // item and comes back as 2.
    const auto raw = dialogs.ChooseDestination("r", false, true);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->index, 2);
    EXPECT_EQ(raw->fileName, (dir / "report.xls").string());

    ChooseItem(1);
    // An empty answer to the save dialog cancels the whole choice.
    AnswerSaveDialog("");
    EXPECT_FALSE(dialogs.ChooseDestination("r", true, true));
}

// The proposed name ends in a date, whose ".2026" the file dialog takes for
// an extension: the file still gets ".xls". The first save dialog opens in
// the user's documents folder, never in the program's working folder, and
// the next where the last file went.
TEST(TExportFormTest, FilesGetTheExtensionAndTheDialogsOpenInTheDocumentsThenTheLastFolder)
{
    // A home folder of the test's own makes the documents folder compared below known in advance.
    const TempHome home;
    TempDir elsewhere;
    const QString documents = QString::fromStdString(home.Documents().string());
    const std::string title = "Wingate Original - Anna Virtanen - 13.12.2026";

    QtExportDialogs dialogs;
    QString opened;
    WhenModalIs<QFileDialog>([&](QFileDialog& dialog) {
        opened = dialog.directory().absolutePath();
        AnswerFileDialog(dialog, QString::fromStdString(title));
    });
    EXPECT_EQ(dialogs.ChooseSaveFile(title), (home.Documents() / (title + ".xls")).string());
    EXPECT_EQ(opened, documents);

    WhenModalIs<QFileDialog>([&](QFileDialog& dialog) {
        AnswerFileDialog(dialog, QString::fromStdString((elsewhere / "Run.XLS").string()));
    });
    // An answer that already ends in upper-case .XLS is kept as typed, with no second extension,
    // and its folder is the one the next dialog opens in.
    EXPECT_EQ(dialogs.ChooseSaveFile(title), (elsewhere / "Run.XLS").string());
    ChooseItem(1);
    WhenModalIs<QFileDialog>([&](QFileDialog& dialog) {
        opened = dialog.directory().absolutePath();
        AnswerFileDialog(dialog, QString::fromStdString(title));
    });
    // ChooseDestination on the same dialogs object opens where ChooseSaveFile last saved, so the
    // bare title lands in elsewhere.
    const auto destination = dialogs.ChooseDestination(title, true, true);
    ASSERT_TRUE(destination);
    EXPECT_EQ(destination->fileName, (elsewhere / (title + ".xls")).string());
    EXPECT_EQ(opened.toStdString(), elsewhere.Path().string());
}

TEST(TExportFormTest, ExportWritesTheChosenTextIntoAFreeNumberedFile)
{
    TempDir dir;
    // With r.xls and r (1).xls taken, the export must step on to r (2).xls.
    dir.Write("r.xls", "old");
    dir.Write("r (1).xls", "old");
    NotificationRecorder notes;
    ClipboardRecorder clipboard;
    QtExportDialogs dialogs;
    FixedTextExporter exporter;

    ChooseItem(2);
    AnswerSaveDialog(QString::fromStdString((dir / "r.xls").string()));
    // Index 2 with extended disallowed is the raw item, whose file text the test expects to be raw
    // followed by a newline.
    DataExporter::Export(exporter, clipboard, dialogs, "r", false, true);

    EXPECT_EQ(dir.Read("r (2).xls"), "raw\n");
    // The only notification names the numbered file that was actually written.
    EXPECT_EQ(notes.Texts(),
              std::vector<std::string>{"Exported succesfully to: " + (dir / "r (2).xls").string()});
}

TEST(TExportFormTest, SaveTextToFileRunsTheSaveDialog)
{
    TempDir dir;
    QtExportDialogs dialogs;
    QString proposed;
    WhenModalIs<QFileDialog>([&](QFileDialog& dialog) {
        proposed = dialog.selectedFiles().value(0).section('/', -1);
        AnswerFileDialog(dialog, QString::fromStdString((dir / "all").string()));
    });

    // The answer all has no extension, so the text lands in all.xls.
    DataExporter::SaveTextToFile(dialogs, "Anaerobic - Group", "text\n");

    EXPECT_EQ(proposed, "Anaerobic - Group.xls");
    EXPECT_EQ(dir.Read("all.xls"), "text\n");
}

TEST(TExportFormTest, DialogsAreModalToTheActiveWindow)
{
    QWidget window;
    window.show();
    // Activation waits on events until Qt reports this window active; it is run again before the
    // save dialog so both dialogs start from the same active window.
    const auto activate = [&window] {
        QApplication::setActiveWindow(&window);
        return ProcessEventsUntil([&] { return QApplication::activeWindow() == &window; });
    };
    ASSERT_TRUE(activate());
    QtExportDialogs dialogs;

    QWidget* formParent = nullptr;
    WhenModalIs<TExportForm>([&](TExportForm& form) {
        formParent = form.parentWidget();
        form.reject();
    });
    dialogs.ChooseDestination("r", true, true);
    // The form's parent is the window that was active when ChooseDestination ran.
    EXPECT_EQ(formParent, &window);

    ASSERT_TRUE(activate());
    QWidget* saveParent = nullptr;
    WhenModalIs<QFileDialog>([&](QFileDialog& dialog) {
        saveParent = dialog.parentWidget();
        dialog.reject();
    });
    dialogs.ChooseSaveFile("r");
    // The save dialog's parent is the active window too.
    EXPECT_EQ(saveParent, &window);
}
