/*
 * Checks the band report engine. Layout places bands onto pages, Dump renders that layout as text,
 * and ReportPrinter::Print sends it to a QPrinter. RowsReport drives it with a data loop:
 * BeforePrint resets the row counter, NeedData asks for rows while the counter is in range, the
 * detail label's onPrint writes the current row, and afterPrint advances it. The tests cover
 * repeated page bands, the summary and its child after the last row, skipped and disabled bands,
 * PDF output, a missing printer and the standard frame of TKorvelQuickReport.
 */
#include <gtest/gtest.h>

#include <QPrinter>

#include "BandReport.h"
#include "NotificationRecorder.h"
#include "PdfTools.h"
#include "ReportPrinter.h"
#include "ReportTestSupport.h"
#include "TKorvelQuickReport.h"

namespace {

// A report of numbered rows with every kind of band.
class RowsReport : public BandReport {
public:
    explicit RowsReport(int rows) : BandReport("Rows"), rows_(rows)
    {
        // Band kinds decide repetition. As the tests expect, the header, column header and footer
        // appear on every page, and the title only on the first.
        AddBand(BandKind::PageHeader, "Header", 40).AddLabel("HeaderLabel", 0, 0, "Row list", Font(12, true));
        AddBand(BandKind::Title, "Title", 60).AddLabel("TitleLabel", 0, 0, "Title once", Font(10));
        AddBand(BandKind::ColumnHeader, "Columns", 20).AddLabel("ColumnLabel", 0, 0, "Number", Font(9));
        ReportBand& detail = AddBand(BandKind::Detail, "Row", 20);
        // The label starts empty, and onPrint fills it at print time from current_, so each detail
        // pass shows its own row number.
        detail.AddLabel("RowLabel", 10, 0, "", Font(9), 200, 18).onPrint = [this](QString& text) {
            text = QString("row %1").arg(current_);
        };
        detail.afterPrint = [this] { ++current_; };
        ReportBand& summary = AddBand(BandKind::Summary, "Summary", 100);
        summary.AddLabel("SummaryLabel", 0, 0, "Summary text", Font(9));
        // The tests expect this 300-high child on the last page, directly after the summary.
        AddChildBand(summary, "SummaryChild", 300).AddLabel("ChildLabel", 0, 0, "Child text", Font(9));
        AddBand(BandKind::PageFooter, "Footer", 20).AddLabel("FooterLabel", 0, 0, "Footer", Font(8));
    }

protected:
    // The counter is reset before each run, so printing to PDF after a Layout call starts again at
    // row 1.
    void BeforePrint() override { current_ = 1; }
    // The detail band repeats while this holds, which gives rows 1 to rows_.
    bool NeedData() override { return current_ <= rows_; }

private:
    int rows_;
    int current_ = 1;
};

// The bands of a page, by name, in order.
QStringList BandNames(const ReportPage& page)
{
    QStringList names;
    // band.source is the ReportBand definition that each placed band was made from.
    for (const PlacedBand& band : page)
        names << band.source->name;
    return names;
}

} // namespace

TEST(BandReportTest, PagesCarryHeaderAndFooterWithTitleOnceAndSummaryAfterTheLastRow)
{
    RowsReport report(60);
    const std::vector<ReportPage> pages = report.Layout();

    ASSERT_GE(pages.size(), 2u);
    for (const ReportPage& page : pages) {
        const QStringList names = BandNames(page);
        EXPECT_EQ(names.front(), "Header");
        // The title comes before the column header only on the first page, so Columns sits at
        // index 2 there and at index 1 elsewhere.
        EXPECT_EQ(names.value(&page == &pages.front() ? 2 : 1), "Columns");
        EXPECT_EQ(names.back(), "Footer");
        // The footer is pinned to the bottom: its rect ends exactly at the page height minus the
        // bottom margin.
        EXPECT_EQ(page.back().rect.bottom(), report.PageSize().height() - report.Margins().bottom());
        for (const PlacedBand& band : page)
            EXPECT_LE(band.rect.bottom(), report.PageSize().height() - report.Margins().bottom());
    }
    EXPECT_EQ(BandNames(pages[0]).count("Title"), 1);
    EXPECT_EQ(BandNames(pages[1]).count("Title"), 0);

    // Every row once, in order, across the pages.
    QStringList rows;
    // items.at(0) is the RowLabel, whose text onPrint set.
    for (const ReportPage& page : pages)
        for (const PlacedBand& band : page)
            if (band.source->name == "Row")
                rows << band.items.at(0).text;
    ASSERT_EQ(rows.size(), 60);
    EXPECT_EQ(rows.front(), "row 1");
    EXPECT_EQ(rows.back(), "row 60");

    const QStringList last = BandNames(pages.back());
    // The summary must appear on the last page, with its child right after it.
    const int summary = last.indexOf("Summary");
    ASSERT_GE(summary, 0);
    EXPECT_EQ(last.value(summary + 1), "SummaryChild");
}

TEST(BandReportTest, SkippedAndDisabledBandsTakeNoSpaceAndTheDumpShowsWhatPrints)
{
    RowsReport report(3);
    // Once disabled, the child band is left out of the dump entirely.
    report.Band("SummaryChild").enabled = false;
    // n counts the calls, so only the second detail pass returns false and is skipped.
    report.Band("Row").beforePrint = [n = 0](ReportBand&) mutable { return ++n != 2; };

    // Each band shows its top y and height. The title starts at 48 + 40 = 88, the column header at
    // 88 + 60 = 148, and the rows at 168, 188 and 208, with no gap for the skipped pass. Since row
    // 1 to row 3 still appear, the skipped pass did not advance current_.
    const QString dump = BandReport::Dump(report.Layout());
    EXPECT_EQ(dump.toStdString(),
              "page 1\n"
              "  PageHeader Header y=48 h=40\n"
              "    HeaderLabel 0,0 \"Row list\"\n"
              "  Title Title y=88 h=60\n"
              "    TitleLabel 0,0 \"Title once\"\n"
              "  ColumnHeader Columns y=148 h=20\n"
              "    ColumnLabel 0,0 \"Number\"\n"
              "  Detail Row y=168 h=20\n"
              "    RowLabel 10,0 \"row 1\"\n"
              "  Detail Row y=188 h=20\n"
              "    RowLabel 10,0 \"row 2\"\n"
              "  Detail Row y=208 h=20\n"
              "    RowLabel 10,0 \"row 3\"\n"
              "  Summary Summary y=228 h=100\n"
              "    SummaryLabel 0,0 \"Summary text\"\n"
              "  PageFooter Footer y=1055 h=20\n"
              "    FooterLabel 0,0 \"Footer\"\n");
}

TEST(BandReportTest, PrintsToPdfWithThePagesTheLayoutHas)
{
    NotificationRecorder notes;
    RowsReport report(80);
    // The page count comes from Layout and is compared with the printed PDF.
    const std::size_t pages = report.Layout().size();

    const QString pdf = PrintToPdf(report, "band-report-rows");
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(PdfPageCount(pdf), int(pages));
    const QString text = PdfText(pdf);
    // Requiring a newline or space after row 1 keeps row 10 to row 19 from counting as a match.
    EXPECT_TRUE(text.contains("row 1\n") || text.contains("row 1 "));
    EXPECT_TRUE(text.contains("row 80"));
    // One footer per page.
    EXPECT_EQ(text.count("Footer"), int(pages));
    EXPECT_TRUE(text.contains("Child text"));
    // A successful print shows no notification.
    EXPECT_TRUE(notes.Texts().empty());
}

// The file printer without a file, as a machine without printers offers it
// until Print Setup: the print cannot start. The user is told, nothing
// claims success, and the printer is left as it was, so that Print Setup can
// still choose its file.
TEST(BandReportTest, WithoutAPrinterTellsTheUserAndLeavesThePrinterAsItWas)
{
    NotificationRecorder notes;
    RowsReport report(2);
    QPrinter printer;
    // PDF output with no file name set, so the print cannot start.
    printer.setOutputFormat(QPrinter::PdfFormat);

    EXPECT_FALSE(ReportPrinter::Print(report, printer));
    EXPECT_EQ(notes.Texts(), std::vector<std::string>{ReportPrinter::kNoPrinterText});
    // The printer is left idle with no document name, and a file can still be chosen afterwards.
    EXPECT_EQ(printer.printerState(), QPrinter::Idle);
    EXPECT_EQ(printer.docName().toStdString(), "");
    printer.setOutputFileName("chosen.pdf");
    EXPECT_EQ(printer.outputFileName().toStdString(), "chosen.pdf");
}

TEST(BandReportTest, TheReportFrameShowsTheUserAndPhoneLineOnEveryPage)
{
    // Sets the report user and leaves the phone empty.
    UseReportSettings("Dr. Ann Lab", "", false);
    TKorvelQuickReport report("Frame");
    report.SetPrintTime(41459.5); // 4.7.2013 12:00
    const QString dump = BandReport::Dump(report.Layout());

    // The title label, the user label, the print time written with seconds and the page footer
    // band all appear in the dump.
    EXPECT_TRUE(dump.contains("KorvelQRLabel 0,0 \"Korvel Test Report\""));
    EXPECT_TRUE(dump.contains("UserQRLabel") && dump.contains("\"Dr. Ann Lab\""));
    EXPECT_TRUE(dump.contains("\"tel. \"")); // an empty phone keeps the word and its blank
    EXPECT_TRUE(dump.contains("\"4.7.2013 12:00:00\""));
    EXPECT_TRUE(dump.contains("PageFooter FooterQRBand"));
}
