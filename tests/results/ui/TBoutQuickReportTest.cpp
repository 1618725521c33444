/*
 * Checks the single-test bout quick report, which is built from an opened bout analysis window
 * supplied by the shared BoutWindowFixture. Each test sets the report settings, adds bouts, opens
 * the window with the same first flag it then passes to the report, and lays the report out. The
 * two helpers here reduce the laid-out pages to band names and result-line colours.
 * BandReport::Dump gives the text compared with a golden file or searched for labels. Printing to
 * PDF checks the page count and printed texts, and the last tests check that long dates, weights,
 * names and a failed bout still print whole.
 */
#include "BoutWindowFixture.h"

#include "BandReport.h"
#include "GoldenFile.h"
#include "PdfTools.h"
#include "ReportTestSupport.h"
#include "TBoutQuickReport.h"

namespace {

using TBoutQuickReportTest = BoutWindowFixture;

// The printed bands of a laid-out report, by name, in order.
QStringList BandNames(const std::vector<ReportPage>& pages)
{
    // Walks every page in order and lists a band once per placement, so counting a name counts its
    // printed lines.
    QStringList names;
    for (const ReportPage& page : pages)
        for (const PlacedBand& band : page)
            names << band.source->name;
    return names;
}

// The background of each printed result line.
std::vector<QColor> LineColours(const std::vector<ReportPage>& pages)
{
    // Only ResultQRBand placements contribute, so the vector holds one colour per result line, in
    // page order.
    std::vector<QColor> colours;
    for (const ReportPage& page : pages)
        for (const PlacedBand& band : page)
            if (band.source->name == "ResultQRBand")
                colours.push_back(band.color);
    return colours;
}

} // namespace

TEST_F(TBoutQuickReportTest, ThreeBoutsPrintThreeTintedLinesTheIndicesAndTheCharts)
{
    UseReportSettings("Lab of Sport", "+358 40 123", true);
    AddBouts({7.5f, 7.5f, 7.5f}, 10);
    TBoutAnalysisForm& window = Open(true, true);
    TBoutQuickReport report(true, window);
    report.SetPrintTime(41459.5);
    const std::vector<ReportPage> pages = report.Layout();
    EXPECT_TRUE(MatchesGoldenFile(BandReport::Dump(pages).toStdString(),
                                  KORVEL_GOLDEN_DIR "/bout_report_metric.txt"));
    // Result lines alternate between the light blue tint and white, starting tinted, so with three
    // lines the first and third are tinted.
    EXPECT_EQ(LineColours(pages),
              (std::vector<QColor>{QColor(210, 233, 255), Qt::white, QColor(210, 233, 255)}));
    // The settings' third argument is true here; the tests below show graph bands only when it is.
    EXPECT_TRUE(BandNames(pages).contains("GraphsQRBand"));
    EXPECT_TRUE(BandNames(pages).contains("GraphsChildBand"));
    // That title line belongs to the single-test report.
    EXPECT_FALSE(BandReport::Dump(pages).contains("Korvel Anaerobic Test"));

    const QString pdf = PrintToPdf(report, "bout-report-metric");
    ASSERT_FALSE(pdf.isEmpty());
    // One PDF page per laid-out page, so Layout and printing paginate alike.
    EXPECT_EQ(PdfPageCount(pdf), int(pages.size()));
    const QString text = PdfText(pdf);
    for (const char* expected : {"Meyer", "Male", "01.01.1990", "Dr. Smith", "Summary",
                                 "Decrement in Work Done (%):", "tel. +358 40 123"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // A cell taken from the window's result grid must appear in the PDF, so the report prints what
    // the window holds.
    EXPECT_TRUE(text.contains(QString::fromStdString(window.GetResults().Cell(1, 2))));
}

TEST_F(TBoutQuickReportTest, OneBoutWithoutGraphsPrintsNoGraphBandsAndImperialWeightsInPounds)
{
    UseReportSettings("Lab", "", false);
    AddBouts({7.5f}, 10);
    TBoutAnalysisForm& window = Open(false, true);
    TBoutQuickReport report(false, window);
    const std::vector<ReportPage> pages = report.Layout();
    const QStringList names = BandNames(pages);
    // One bout gives exactly one result line.
    EXPECT_EQ(names.count("ResultQRBand"), 1);
    EXPECT_FALSE(names.contains("GraphsQRBand"));
    EXPECT_FALSE(names.contains("GraphsChildBand"));
    const QString dump = BandReport::Dump(pages);
    // In pound mode the weight caption appears twice, and both times it carries the pound unit.
    EXPECT_EQ(dump.count("\"Weight [lb]:\""), 2);
    // The result columns are the grid's per-kilogram values and keep their headers.
    EXPECT_TRUE(dump.contains("\"Peak Power [W/kg]\""));
    // Height is printed in feet and inches in imperial mode.
    EXPECT_TRUE(dump.contains("HeightQRLabel 118,70 \"5' 11\"\""));
    PrintToPdf(report, "bout-report-imperial");
}

TEST_F(TBoutQuickReportTest, OneBoutWithGraphsPrintsItsPowerAndPedalRateCharts)
{
    UseReportSettings("Lab", "", true);
    AddBouts({7.5f}, 10);
    TBoutAnalysisForm& window = Open(true, true);
    TBoutQuickReport report(true, window);
    const std::vector<ReportPage> pages = report.Layout();
    EXPECT_TRUE(BandNames(pages).contains("GraphsChildBand"));
    const QString dump = BandReport::Dump(pages);
    for (const char* chart : {"PowerQRChart", "RpmQRChart"})
        EXPECT_TRUE(dump.contains(QString(chart) + " ")) << chart;
    // No indices and no summary chart for one bout.
    for (const char* left : {"SummaryQRChart", "TimeToPeakQRChart", "WDecQRLabel", "\"Summary\""})
        EXPECT_FALSE(dump.contains(left)) << left;
    EXPECT_EQ(PdfPageCount(PrintToPdf(report, "bout-report-one-bout")), int(pages.size()));
}

TEST_F(TBoutQuickReportTest, NoTextIsCutShortOrTouchesTheNextEvenWithTheLongestDateAndTime)
{
    UseReportSettings("Lab", "", true);
    test.SetCreated(46368.89230324074); // 12.12.2026 21:24:55
    AddBouts({7.5f, 7.5f}, 10);
    test.SetPersonWeight(178000); // "178.0", the widest weight
    // Each unit system gets its own window and report; the streamed flag tells which one failed.
    for (bool metric : {true, false}) {
        TBoutQuickReport report(metric, Open(metric, true));
        const std::vector<ReportPage> pages = report.Layout();
        EXPECT_EQ(LabelsCutShort(pages), std::vector<std::string>{}) << metric;
        EXPECT_EQ(LabelsTouching(pages), std::vector<std::string>{}) << metric;
    }
}

TEST_F(TBoutQuickReportTest, EveryNamePrintsWholeHoweverLong)
{
    UseReportSettings("Lab", "", true);
    AddBouts({7.5f, 7.5f}, 10);
    // The names are set on the person before each Open, so every window and report is built with
    // the new pair.
    for (const auto& [first, last] : LongNames()) {
        SCOPED_TRACE(last);
        person->SetFirstName(first);
        person->SetLastName(last);
        TBoutQuickReport report(true, Open(true, true));
        const std::vector<ReportPage> pages = report.Layout();
        // Whole, and what lay below the names moved down with them.
        EXPECT_EQ(NameProblems(pages, first, last), std::vector<std::string>{});
        // Only the pair with a 50-character first name is also printed to PDF.
        if (first.size() == 50)
            PrintToPdf(report, "bout-report-longest-names");
    }
}

TEST_F(TBoutQuickReportTest, AFailedBoutKeepsItsLineAndTheReportPrints)
{
    UseReportSettings("Lab", "", true);
    AddBouts({7.5f, 7.5f}, 10);
    // The failed bout is added after the two good ones and must still get a result line, making
    // three.
    AddFailedBout();
    TBoutAnalysisForm& window = Open(true, true);
    TBoutQuickReport report(true, window);
    // Printing comes first and a fresh Layout follows, so the failed bout must survive both.
    const QString pdf = PrintToPdf(report, "bout-report-failed-bout");
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(BandNames(report.Layout()).count("ResultQRBand"), 3);
}
