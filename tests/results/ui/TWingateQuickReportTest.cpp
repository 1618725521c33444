/*
 * Builds the Wingate quick report from an Analysis of the fixture's test and checks its laid-out
 * pages. The metric layout is compared with a golden dump and its printed PDF text, and the
 * imperial layout is checked for its captions and converted values. Further tests check that no
 * label is cut or touching with the longest date and names, that the chart ranges reach the last
 * series point, and that a failed analysis throws. Each test sets the report settings with
 * UseReportSettings before it builds the report with a units flag and the analysis.
 */
#include <gtest/gtest.h>

#include "Analysis.h"
#include "BandReport.h"
#include "FloatText.h"
#include "GoldenFile.h"
#include "PdfTools.h"
#include "ReportTestSupport.h"
#include "TWingateQuickReport.h"
#include "WingateFixture.h"

using TWingateQuickReportTest = WingateFixture;

TEST_F(TWingateQuickReportTest, MetricReportMatchesItsDumpAndPrintsItsTexts)
{
    UseReportSettings("Lab of Sport", "+358 40 123", true);
    const Analysis analysis(&test);
    ASSERT_TRUE(analysis.IsDone());
    TWingateQuickReport report(true, analysis);
    // A fixed print time keeps the dump independent of the clock.
    report.SetPrintTime(41459.5);
    const std::vector<ReportPage> pages = report.Layout();
    EXPECT_TRUE(MatchesGoldenFile(BandReport::Dump(pages).toStdString(),
                                  KORVEL_GOLDEN_DIR "/wingate_metric.txt"));

    const QString pdf = PrintToPdf(report, "wingate-report-metric");
    ASSERT_FALSE(pdf.isEmpty());
    // The PDF has one page for each laid-out page.
    EXPECT_EQ(PdfPageCount(pdf), int(pages.size()));
    const QString text = PdfText(pdf);
    for (const char* expected : {"Korvel Test Report", "Korvel Anaerobic Test", "Lind", "Eva", "Female",
                                 "15.06.1960", "Lab of Sport", "tel. +358 40 123", "Dr. Berg",
                                 "Peak Power [W/kg]:", "0...5", "25...30"})
        EXPECT_TRUE(text.contains(expected)) << expected;
    // Peak power appears formatted as the analysis window formats it, with precision 6 and 2
    // digits.
    EXPECT_TRUE(text.contains(QString::fromStdString(FloatToText(analysis.GetPeakPower(), ffNumber, 6, 2))));
}

TEST_F(TWingateQuickReportTest, ImperialCaptionsAndNoGraphBandsWithoutPrintGraphs)
{
    // With the last setting false, the dump must contain no graph bands.
    UseReportSettings("Lab", "", false);
    const Analysis analysis(&test);
    TWingateQuickReport report(false, analysis);
    const QString dump = BandReport::Dump(report.Layout());

    EXPECT_TRUE(dump.contains("HeaderWeightQRLabel 0,104 \"Weight [lb]:\""));
    EXPECT_EQ(dump.count("\"Weight [lb]:\""), 2);
    EXPECT_TRUE(dump.contains("\"Brake Weight [lb]:\""));
    EXPECT_TRUE(dump.contains("\"Power Drop [W/lb/s]:\""));
    EXPECT_TRUE(dump.contains("HeaderGridWKgQRLabel") && dump.contains("\"[W/lb]\""));
    // 180 cm is 70.9 inches, which shows as 5' 11"; 75 kg is 165.3 lb and 75.9 kg is 167.3 lb,
    // rounded to 165 and 167.
    EXPECT_TRUE(dump.contains("HeightQRLabel 118,88 \"5' 11\"\"")); // 180 cm
    EXPECT_TRUE(dump.contains("WeightQRLabel 118,104 \"165\""));      // 75 kg
    EXPECT_TRUE(dump.contains("WeightInTestQRLabel 350,56 \"167\"")); // 75.9 kg
    EXPECT_TRUE(dump.contains("BrakeWeightQRLabel 350,88 \"16.5\""));
    EXPECT_FALSE(dump.contains("GraphsQRBand"));
    EXPECT_FALSE(dump.contains("GraphsChildBand"));
    EXPECT_TRUE(dump.contains("GridTimeQRLabel"));
    PrintToPdf(report, "wingate-report-imperial");
}

TEST_F(TWingateQuickReportTest, NoTextIsCutShortOrTouchesTheNextEvenWithTheLongestDateAndTime)
{
    UseReportSettings("Lab", "", true);
    // The same widest date and time as in the analysis window test.
    test.SetCreated(46368.89230324074); // 12.12.2026 21:24:55
    const Analysis analysis(&test);
    for (bool metric : {true, false}) {
        TWingateQuickReport report(metric, analysis);
        const std::vector<ReportPage> pages = report.Layout();
        // Both lists must be empty in metric and in imperial.
        EXPECT_EQ(LabelsCutShort(pages), std::vector<std::string>{}) << metric;
        EXPECT_EQ(LabelsTouching(pages), std::vector<std::string>{}) << metric;
    }
}

TEST_F(TWingateQuickReportTest, EveryNamePrintsWholeHoweverLong)
{
    UseReportSettings("Lab", "", true);
    for (const auto& [first, last] : LongNames()) {
        SCOPED_TRACE(last);
        person.SetFirstName(first);
        person.SetLastName(last);
        const Analysis analysis(&test);
        TWingateQuickReport report(true, analysis);
        const std::vector<ReportPage> pages = report.Layout();
        // Whole, and what lay below the names moved down with them.
        EXPECT_EQ(NameProblems(pages, first, last), std::vector<std::string>{});
        // Only the case with a 50-character first name is printed to PDF.
        if (first.size() == 50)
            PrintToPdf(report, "wingate-report-longest-names");
    }
}

TEST_F(TWingateQuickReportTest, TheChartsRunToTheLastPointOfTheSeries)
{
    UseReportSettings("Lab", "", true);
    // The rider stops pedalling a few seconds before the end: the last
    // revolutions come slower and slower, so the last points have no power.
    FlyWheelLog log = test.GetFlyWheelLog();
    // Keeps the first 85% of the log, cutting off its end.
    log.resize(log.size() * 85 / 100);
    // The last interval between stamps serves as the step that the slowing revolutions stretch.
    const std::int32_t step = log[log.size() - 1] - log[log.size() - 2];
    // Each added interval is 2 to 7 times that step, so the wheel slows and the last points carry
    // no power.
    for (int slower : {2, 3, 4, 5, 6, 7})
        log.push_back(log.back() + slower * step);
    test.SetFlyWheelLog(log);
    const Analysis analysis(&test);
    ASSERT_TRUE(analysis.IsDone());
    const SeriesPoint last = analysis.GetMovingAverageSeries().back();
    ASSERT_LE(last.Power, 0.0f);

    TWingateQuickReport report(true, analysis);
    // The upper x bound is the last time plus 0.2 with one decimal; for example, a last time of
    // 24.87 gives "..25.1, y".
    const QString upper = ".." + QString::number(last.Time + 0.2, 'f', 1) + ", y";
    for (const char* chart : {"PowerQRChart", "RpmQRChart"})
        EXPECT_TRUE(report.Item(chart).description.contains(upper))
            << chart << " " << report.Item(chart).description.toStdString();
}

TEST_F(TWingateQuickReportTest, AFailedAnalysisRaisesWhileTheReportIsBuilt)
{
    UseReportSettings("Lab", "", false);
    test.SetFlyWheelLog({1, 2, 3});
    const Analysis analysis(&test);
    // The report's constructor throws, not Layout.
    EXPECT_THROW(TWingateQuickReport(true, analysis), AnalysisCalculator::EAnalysisNotDone);
}
