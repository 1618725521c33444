/*
 * Checks the comparison quick report built from three generated tests, either one long bout or
 * three short bouts each, in metric or pound units. The fixture sets a flywheel inertia and the
 * report settings before each test and puts back the default inertia afterwards. Compare must run
 * before a report is built, because the report is given the engine whose records it prints. Dump
 * fixes the print time, lays the report out, requires that no label is cut short and returns the
 * band dump. The tests match that dump against golden files or search it for label texts, and then
 * print to PDF to check legend and header texts.
 */
#include <gtest/gtest.h>

#include "BandReport.h"
#include "FloatText.h"
#include "BoutComparison.h"
#include "FlywheelInertia.h"
#include "GeneratedTests.h"
#include "GoldenFile.h"
#include "NotificationRecorder.h"
#include "PdfTools.h"
#include "ReportTestSupport.h"
#include "TBoutComparisonQuickReport.h"

namespace {

// The generated set and the engine are members, so the tests made by Compare stay in place while
// the engine and the report use them.
class TBoutComparisonQuickReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Changed here and restored in TearDown, so this inertia does not carry over into other
        // tests.
        SetFlywheelInertia(0.91f);
        UseReportSettings("Lab of Sport", "+358 40 123", false);
    }
    void TearDown() override { SetFlywheelInertia(kDefaultFlywheelInertia); }

    // One bout lasts 30 seconds and repeated bouts last 10 each, e.g. Compare(3) gives three tests
    // of three 10-second bouts; the assertion stops the test unless Calculate returns 3.
    void Compare(int bouts)
    {
        set = GenerateTests({.tests = 3, .bouts = bouts, .boutSeconds = bouts == 1 ? 30 : 10});
        engine.SetTests(set.Pointers());
        ASSERT_EQ(engine.Calculate(), 3);
    }

    std::string Dump(TBoutComparisonQuickReport& report)
    {
        // A fixed print time keeps the dump the same from run to run, so it can equal the golden
        // file.
        report.SetPrintTime(41459.5);
        const std::vector<ReportPage> pages = report.Layout();
        // EXPECT rather than ASSERT, so a cut label is reported but the dump still comes back for
        // the caller's own checks.
        EXPECT_EQ(LabelsCutShort(pages), std::vector<std::string>{});
        return BandReport::Dump(pages).toStdString();
    }

    NotificationRecorder notes;
    GeneratedTestSet set;
    BoutComparison engine;
};

} // namespace

TEST_F(TBoutComparisonQuickReportTest, SingleBoutLayout)
{
    // The single-bout layout (third constructor argument true) in metric units must match its
    // golden dump and print both legend lines, the per-kilogram unit, the header date and a
    // generated subject name.
    Compare(1);
    TBoutComparisonQuickReport report(true, engine, true);
    EXPECT_TRUE(MatchesGoldenFile(Dump(report), KORVEL_GOLDEN_DIR "/comparison_report_single.txt"));
    const QString text = PdfText(PrintToPdf(report, "comparison-report-single"));
    EXPECT_TRUE(text.contains("BW = Brake Weight [kg], TD = Test Duration, tPP = Time to Peak Power"));
    EXPECT_TRUE(text.contains("PP = PeakPower, AP = Avg. Power, MP = Min. Power, PD = Power Drop"));
    EXPECT_TRUE(text.contains("[W/kg]"));
    EXPECT_TRUE(text.contains("2.7.2013 14:05"));
    EXPECT_TRUE(text.contains("First3 Last3"));
}

TEST_F(TBoutComparisonQuickReportTest, RepeatedSprintLayout)
{
    Compare(3);
    TBoutComparisonQuickReport report(true, engine, false);
    const std::string dump = Dump(report);
    EXPECT_TRUE(MatchesGoldenFile(dump, KORVEL_GOLDEN_DIR "/comparison_report_repeated.txt"));
    // The repeated-sprint layout leaves out the time-to-peak and units labels altogether, so their
    // names appear nowhere in the dump.
    EXPECT_EQ(dump.find("TPPQRLabel"), std::string::npos);
    EXPECT_EQ(dump.find("UnitsQRLabel"), std::string::npos);
    const QString text = PdfText(PrintToPdf(report, "comparison-report-repeated"));
    EXPECT_TRUE(text.contains("Wdec = Work Decr., PPdec = Peak Power Decr."));
    EXPECT_TRUE(text.contains("Peak Power Fatigue Index"));
    EXPECT_TRUE(text.contains("PPdec"));
}

TEST_F(TBoutComparisonQuickReportTest, ImperialValuesAreInPoundsUnderPoundLegends)
{
    Compare(1);
    TBoutComparisonQuickReport report(false, engine, true);
    const std::string dump = Dump(report);
    EXPECT_NE(dump.find("BrkWeightQRLabel 302,0 \"15.4\""), std::string::npos); // 7 kg
    EXPECT_NE(dump.find("\"[W/lb]\""), std::string::npos);
    // The expected text is the first record's PP divided by the factor written here and formatted
    // with the same FloatToText arguments, so the check follows whatever value the engine
    // calculated.
    const double pp = engine.GetRecords()[0].PP / 2.2026431718061673;
    EXPECT_NE(dump.find("PPQRLabel 400,0 \"" + FloatToText(pp, ffNumber, 6, 2) + "\""), std::string::npos);
    const QString text = PdfText(PrintToPdf(report, "comparison-report-imperial"));
    EXPECT_TRUE(text.contains("BW = Brake Weight [lb], TD = Test Duration, tPP = Time to Peak Power"));

    // The repeated layout's legend ends after Test Duration, with no tPP part, and still names
    // pounds.
    TBoutComparisonQuickReport repeated(false, engine, false);
    EXPECT_NE(Dump(repeated).find("\"BW = Brake Weight [lb], TD = Test Duration\""), std::string::npos);
}

TEST_F(TBoutComparisonQuickReportTest, EverySubjectPrintsWholeHoweverLongTheName)
{
    struct Case {
        bool metric;
        bool singleBout;
        const char* name;
    };
    const Case cases[] = {{true, true, "comparison-report-long-names-single"},
                          {false, true, "comparison-report-long-names-imperial"},
                          {true, false, "comparison-report-long-names-repeated"}};
    // Each case regenerates the tests, then puts long names on the subjects and recalculates, so
    // the engine's records carry the long names before the report is built; indexing set.persons
    // needs LongNames to give no more pairs than there are generated persons.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Compare(c.singleBout ? 1 : 3);
        const auto names = LongNames();
        for (std::size_t i = 0; i < names.size(); ++i) {
            set.persons[i].SetFirstName(names[i].first);
            set.persons[i].SetLastName(names[i].second);
        }
        ASSERT_EQ(engine.Calculate(), 3);
        TBoutComparisonQuickReport report(c.metric, engine, c.singleBout);
        // Printed whole: no label cut short, and each subject's whole name.
        const std::string dump = Dump(report);
        // Each subject label at that position must hold the first and last name joined by one
        // space, in full.
        for (const auto& [first, last] : names)
            EXPECT_NE(dump.find("SubjectQRLabel 44,0 \"" + first + " " + last + "\""), std::string::npos)
                << last;
        // Only printing is exercised here; the PDF's text is not checked.
        PrintToPdf(report, c.name);
    }
}
