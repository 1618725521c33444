/*
 * Drives DataExporter::Export and SaveTextToFile with scripted dialogs, a recording clipboard, a
 * fixed-text exporter and a temporary folder. Each test then checks what reached the clipboard,
 * which files exist with which bytes, and which notifications were shown. The destination index
 * chooses the clipboard (0) or a file of compact, extended or raw text. The file name offered to
 * the dialog is made from the title through MakeFileName.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "ClipboardRecorder.h"
#include "DataExporter.h"
#include "ScriptedExportDialogs.h"
#include "FixedTextExporter.h"
#include "NotificationRecorder.h"
#include "TempDir.h"

namespace {

class DataExporterTest : public ::testing::Test {
protected:
    // Scripts the dialog's answer, then runs a full export with the title used across these tests.
    // An empty name gives an empty path, which the export treats as no file chosen.
    void ExportTo(int index, const std::string& name, bool allowExtended = true,
                  bool allowRaw = true)
    {
        dialogs.destination = ExportDestination{index, name.empty() ? "" : (dir / name).string()};
        DataExporter::Export(exporter, clipboard, dialogs, "Anaerobic - A/B", allowExtended,
                             allowRaw);
    }

    // Names() lists what the export created in this folder, so an empty list shows that nothing
    // was written.
    TempDir dir;
    NotificationRecorder notes;
    ClipboardRecorder clipboard;
    ScriptedExportDialogs dialogs;
    FixedTextExporter exporter;
};

} // namespace

TEST(MakeFileNameTest, RemovesOnlyTheCharactersThatMakeAPath)
{
    // Slashes, backslashes, angle brackets and double quotes are dropped. Colons, asterisks,
    // question marks, pipes and dots are kept, as the second case shows.
    EXPECT_EQ(DataExporter::MakeFileName("Anaerobic - A/B <C> \"x\""), "Anaerobic - AB C x");
    EXPECT_EQ(DataExporter::MakeFileName("..\\../g: *?|"), "....g: *?|");
    EXPECT_EQ(DataExporter::MakeFileName(""), "");
}

TEST_F(DataExporterTest, OffersTheDialogAFileNameMadeFromTheTitle)
{
    DataExporter::Export(exporter, clipboard, dialogs, "Anaerobic - A/B 4.7.2013", false, true);

    // The slash is gone from the offered name, and the two flags passed to Export reach the dialog
    // unchanged. The scripted dialog returns no destination here, so nothing is written or shown.
    EXPECT_EQ(dialogs.offeredName, "Anaerobic - AB 4.7.2013");
    EXPECT_FALSE(dialogs.offeredExtended);
    EXPECT_TRUE(dialogs.offeredRaw);
    EXPECT_TRUE(dir.Names().empty());
    EXPECT_TRUE(notes.Texts().empty());
}

TEST_F(DataExporterTest, ClipboardGetsTheCompactTextAndNothingIsShown)
{
    // Index 0 is the clipboard: it receives the compact text, and no success notification follows.
    ExportTo(0, "");

    EXPECT_EQ(clipboard.Text(), "compact\n");
    EXPECT_TRUE(notes.Texts().empty());
    EXPECT_TRUE(dir.Names().empty());
}

TEST_F(DataExporterTest, EachFileItemWritesItsTextAndReportsTheName)
{
    struct Case {
        bool allowExtended;
        int index;
        std::string text;
    };
    // Without the extended item, index 2 is the raw item.
    const Case cases[] = {
        {true, 1, "compact\n"},
        {true, 2, "extended\n"},
        {true, 3, "raw\n"},
        {false, 2, "raw\n"},
    };
    for (const Case& c : cases) {
        TempDir target;
        notes.Clear();
        // A new folder for each case means r.xls never exists yet, so no numbered name is expected
        // and the notification names the chosen path.
        dialogs.destination = ExportDestination{c.index, (target / "r.xls").string()};
        DataExporter::Export(exporter, clipboard, dialogs, "t", c.allowExtended, true);

        EXPECT_EQ(target.Read("r.xls"), c.text) << c.index;
        EXPECT_EQ(notes.Texts(),
                  std::vector<std::string>{"Exported succesfully to: " + (target / "r.xls").string()});
    }
    // No file export touches the clipboard.
    EXPECT_EQ(clipboard.Text(), "");
}

TEST_F(DataExporterTest, FileHoldsWindows1252Bytes)
{
    exporter.compact = "J\u00fcrgen\t\u20ac\n";
    ExportTo(1, "r.xls");
    // Windows-1252 stores ü as the single byte 0xFC and the euro sign as 0x80, instead of their
    // multi-byte UTF-8 sequences.
    EXPECT_EQ(dir.Read("r.xls"), "J\xfcrgen\t\x80\n");
}

TEST_F(DataExporterTest, AnExistingFileIsKeptAndTheNumberedNameReported)
{
    dir.Write("r.xls", "old");
    dir.Write("r (1).xls", "old");

    // r.xls and r (1).xls are both taken, so the export writes r (2).xls, leaves the old files
    // intact and reports the name it actually wrote.
    ExportTo(1, "r.xls");

    EXPECT_EQ(dir.Read("r (2).xls"), "compact\n");
    EXPECT_EQ(dir.Read("r.xls"), "old");
    EXPECT_EQ(notes.Texts(),
              std::vector<std::string>{"Exported succesfully to: " + (dir / "r (2).xls").string()});
}

TEST_F(DataExporterTest, NothingHappensWithoutADestinationOrAFileName)
{
    dialogs.destination.reset();
    // Having no destination at all counts as a cancel, and so does a file item with an empty path
    // below.
    DataExporter::Export(exporter, clipboard, dialogs, "t", true, true);
    ExportTo(1, "");

    EXPECT_TRUE(dir.Names().empty());
    EXPECT_TRUE(notes.Texts().empty());
}

TEST_F(DataExporterTest, FailuresAreReportedWithoutSuccessMessage)
{
    // The order matters. The failed file write reports the general error first, then the compact
    // text's analysis failure is reported with its own text. Neither gets a success message.
    ExportTo(1, "missing/r.xls");
    exporter.analysisDone = false;
    ExportTo(0, "");

    EXPECT_EQ(notes.Texts(),
              (std::vector<std::string>{"Error while making the export!", "Analysis not done!"}));
    EXPECT_TRUE(dir.Names().empty());
}

TEST_F(DataExporterTest, SaveTextToFileReplacesWithoutAskingAndKeepsTheTextOnCancel)
{
    dir.Write("all.xls", "old");

    dialogs.saveFile.reset();
    // A cancelled save dialog leaves the existing file as it was, but the default name is still
    // offered.
    DataExporter::SaveTextToFile(dialogs, "all.xls", "new");
    EXPECT_EQ(dialogs.offeredName, "all.xls");
    EXPECT_EQ(dir.Read("all.xls"), "old");

    dialogs.saveFile = (dir / "all.xls").string();
    // Unlike Export, SaveTextToFile replaces an existing file in place without numbering, and
    // success is not announced.
    DataExporter::SaveTextToFile(dialogs, "all.xls", "new");
    EXPECT_EQ(dir.Read("all.xls"), "new");
    EXPECT_TRUE(notes.Texts().empty());

    dialogs.saveFile = (dir / "missing/all.xls").string();
    // Writing into a missing folder reports the error and creates nothing.
    DataExporter::SaveTextToFile(dialogs, "all.xls", "new");
    EXPECT_EQ(notes.Texts(), std::vector<std::string>{"Error while making the export!"});
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"all.xls"});
}
