#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>

#include "ClipboardRecorder.h"
#include "Controls.h"
#include "CQelProtocol.h"
#include "FlywheelInertia.h"
#include "FloatText.h"
#include "GeneratedTests.h"
#include "ModalDriver.h"
#include "NotificationRecorder.h"
#include "QtWait.h"
#include "RecordingMainWindowHost.h"
#include "ResultChart.h"
#include "ScriptedExportDialogs.h"
#include "TBoutComparisonForm.h"
#include "TSelectCompareForm.h"

namespace {

class TBoutComparisonFormTest : public ::testing::Test {
protected:
    void SetUp() override { SetFlywheelInertia(0.91f); }
    void TearDown() override
    {
        delete window.data();
        SetFlywheelInertia(kDefaultFlywheelInertia);
    }

    // Generated tests of `bouts` bouts under a protocol of that many brake weights.
    void Make(int tests, int bouts)
    {
        set = GenerateTests({.tests = tests, .bouts = bouts, .boutSeconds = 10});
        protocol.SetName("RSA " + std::to_string(bouts));
        protocol.SetBrakeWeights(std::vector<double>(std::size_t(bouts), 7.5));
        for (CQelTest& t : set.tests)
            t.SetProtocol(&protocol);
    }

    TBoutComparisonForm& Open(const std::string& entry, bool filterByDate = true, double begin = 0,
                              double end = 1e6)
    {
        window = new TBoutComparisonForm(true, entry.rfind("All", 0) == 0 ? nullptr : &protocol,
                                         set.Pointers(), begin, end, entry, filterByDate);
        window->ShowBelow(nullptr);
        ProcessEventsFor(std::chrono::milliseconds(50));
        return *window;
    }

    QString Cell(int row, int column)
    {
        const QAbstractItemModel& model = *Control<QTableView>(*window, "CompDataStringGrid").model();
        return model.index(row, column).data().toString();
    }

    static QString Number(double v, int p, int d)
    {
        return QString::fromStdString(FloatToText(v, ffNumber, p, d));
    }

    NotificationRecorder notes;
    RecordingMainWindowHost host;
    GeneratedTestSet set;
    CQelProtocol protocol;
    QPointer<TBoutComparisonForm> window;
};

} // namespace

TEST_F(TBoutComparisonFormTest, RepeatedSprintLayoutShowsTheRecordsAndTheirRanges)
{
    Make(4, 3);
    TBoutComparisonForm& form = Open("All Repeated Sprint Protocols");
    ASSERT_TRUE(form.IsRepeatedSprintLayout());
    const auto& records = form.GetRecords();
    ASSERT_EQ(records.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Cell(i, 0), QString::number(i + 1));
        EXPECT_EQ(Cell(i, 1).toStdString(), records[i].Subject);
        EXPECT_EQ(Cell(i, 4), Number(records[i].Wdec, 6, 2));
        EXPECT_EQ(Cell(i, 7), Number(records[i].FIpp, 6, 2));
    }
    EXPECT_EQ(Cell(0, 2), "2.7.2013 14:05");
    EXPECT_EQ(Control<QLineEdit>(form, "MiscEdit1").text(), "4");
    const BoutComparison& engine = form.GetEngine();
    EXPECT_EQ(Control<QLineEdit>(form, "MiscEdit2").text(),
              Number(engine.GetExtreme(BoutComparison::MaxWdec).Wdec, 6, 2) + " - " +
                  Number(engine.GetExtreme(BoutComparison::MinWdec).Wdec, 6, 2));
    EXPECT_FALSE(Control<QLineEdit>(form, "MiscEdit6").isVisible());
    EXPECT_FALSE(Control<QTabWidget>(form, "GraphsPageControl").isTabVisible(5));

    // Every value of every series lies within AllChart's vertical range.
    ResultChart& all = Control<ResultChart>(form, "AllChart");
    for (const BoutComparisonData& r : records)
        for (double v : {r.Wdec, r.PPdec, r.FIw, r.FIpp})
            EXPECT_TRUE(all.yAxis->range().contains(v)) << v;
    // The legend is below the plotting area, over no point.
    all.replot();
    EXPECT_GE(all.legend->outerRect().top(), all.axisRect()->outerRect().bottom());
    SaveScreenshot(form, "comparison-window-repeated");
    EXPECT_TRUE(notes.Texts().empty());

    // Each column is as wide as the view's own fit to its texts makes it
    // (plus the margin), or its designed width.
    QTableView& grid = Control<QTableView>(form, "CompDataStringGrid");
    std::vector<int> shown;
    for (int c = 0; c < 10; ++c)
        shown.push_back(grid.columnWidth(c));
    grid.resizeColumnsToContents();
    const int designed[] = {38, 155, 91, 36, 38, 41, 42, 44, 64, 64};
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(shown[std::size_t(c)], std::max(designed[c], grid.columnWidth(c) + 6)) << c;
}

TEST_F(TBoutComparisonFormTest, SingleBoutLayoutAndItsExport)
{
    Make(3, 1);
    TBoutComparisonForm& form = Open("RSA 1");
    ASSERT_FALSE(form.IsRepeatedSprintLayout());
    const auto& records = form.GetRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(Cell(1, 5), Number(records[1].PP, 6, 2));
    EXPECT_EQ(Cell(1, 9), Number(double(records[1].tPP) * 1000, 5, 0));
    EXPECT_EQ(Control<QTabWidget>(form, "GraphsPageControl").tabText(1), "Peak Power");
    EXPECT_TRUE(Control<QTabWidget>(form, "GraphsPageControl").isTabVisible(5));
    ResultChart& all = Control<ResultChart>(form, "AllChart");
    for (const BoutComparisonData& r : records)
        for (double v : {r.PP, r.AP, r.MP, r.PD})
            EXPECT_TRUE(all.yAxis->range().contains(v)) << v;
    SaveScreenshot(form, "comparison-window-single");

    ClipboardRecorder clipboard;
    ScriptedExportDialogs dialogs;
    dialogs.destination = ExportDestination{ExportDestination::kClipboard, ""};
    form.SetExportTargets(clipboard, dialogs);
    form.Export();
    EXPECT_EQ(dialogs.offeredName, "Comparison - RSA 1");
    EXPECT_FALSE(dialogs.offeredExtended);
    EXPECT_FALSE(dialogs.offeredRaw);
    EXPECT_EQ(clipboard.Text().substr(0, 22), "Test #\tSubject\tDate\tTD");
}

TEST_F(TBoutComparisonFormTest, DatesFilterOnlyWhenAskedAndNothingLeftIsSaid)
{
    Make(3, 1);
    const double firstDay = set.tests[0].GetCreated();
    EXPECT_EQ(Open("RSA 1", true, firstDay - 10, firstDay - 5).GetRecords().size(), 0u);
    EXPECT_EQ(notes.Texts(), std::vector<std::string>{TBoutComparisonForm::kNothingToCompareText});
    delete window.data();
    EXPECT_EQ(Open("RSA 1", false, firstDay - 10, firstDay - 5).GetRecords().size(), 3u);
}

TEST_F(TBoutComparisonFormTest, TheCompareCommandRunsTheOptionsAndOpensTheWindow)
{
    Make(2, 3);
    QWidget opener;
    opener.move(100, 100);
    WhenModalIs<TSelectCompareForm>([](TSelectCompareForm& options) {
        Control<QPushButton>(options, "CompareButton").click();
    });
    window = TBoutComparisonForm::RunComparison(&opener, set.Pointers(), true);
    ASSERT_NE(window.data(), nullptr);
    EXPECT_EQ(window->GetRecords().size(), 2u);
    EXPECT_TRUE(window->IsRepeatedSprintLayout());
    EXPECT_EQ(window->size(), QSize(855, 506));

    WhenModalIs<TSelectCompareForm>([](TSelectCompareForm& options) {
        Control<QPushButton>(options, "CloseButton").click();
    });
    EXPECT_EQ(TBoutComparisonForm::RunComparison(&opener, set.Pointers(), true), nullptr);
}
