#include "BoutWindowFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTreeView>

#include <map>
#include <memory>
#include <string>

#include "Analysis.h"
#include "BoutCompDataExporter.h"
#include "CQelTestSettings.h"
#include "Controls.h"
#include "PulseLogGenerator.h"
#include "QtWait.h"
#include "ReportTestSupport.h"
#include "Settings.h"
#include "TabCells.h"
#include "TBoutComparisonForm.h"
#include "TBoutComparisonQuickReport.h"
#include "TBoutQuickReport.h"
#include "TProtocolEditorForm.h"
#include "TWingateAnalysisForm.h"
#include "TWingateQuickReport.h"
#include "TWingateTestForm.h"
#include "WindowTestFactory.h"

namespace {

using BrakeWeightTextTest = BoutWindowFixture;

} // namespace

// 123 850 g of brake, whose nearest double and float lie below 123.85 kg
// and which needs four digits: every window, report and export of the
// results, the protocol editor's bout list and the test window's brake
// weight write it as the start dialog does, rounded once from the grams.
// No rider turns such a load: the bouts are ridden against an ordinary
// brake and then carry this one, which the texts alone are about.
TEST_F(BrakeWeightTextTest, EveryWindowReportAndExportWritesTheSameGramsAlike)
{
    constexpr double kLoad = 123.85;
    UseReportSettings("Lab", "", false);
    protocol.SetBrakeWeights({kLoad});
    AddBouts({7.5f}, 10);
    test.GetFirstBout()->SetBrakeWeight(kLoad);
    std::map<std::string, std::string> texts;

    TBoutAnalysisForm& boutWindow = Open(true, true);
    texts["bout analysis window"] = boutWindow.GetResults().Cell(0, 1);
    TBoutQuickReport boutReport(true, boutWindow);
    texts["bout report"] = PrintedText(boutReport.Layout(), "BWQRLabel").toStdString();

    auto comparison = std::make_unique<TBoutComparisonForm>(true, &protocol, std::vector<const CQelTest*>{&test}, 0,
                                                            1e6, protocol.GetName(), false);
    comparison->ShowBelow(nullptr);
    ASSERT_TRUE(ProcessEventsUntil([&] { return comparison->GetRecords().size() == 1; }));
    texts["comparison window"] =
        Control<QTableView>(*comparison, "CompDataStringGrid").model()->index(0, 4).data().toString().toStdString();
    TBoutComparisonQuickReport comparisonReport(true, comparison->GetEngine(), true);
    texts["comparison report"] = PrintedText(comparisonReport.Layout(), "BrkWeightQRLabel").toStdString();
    texts["comparison export"] = TabCells(BoutCompDataExporter(comparison->GetEngine(), true, true).GetCompactText(), 1).at(4);

    // A single test of the older generation: its own log, its brake weight
    // in grams.
    CQelTest single(person);
    single.SetFlyWheelLog(PulseLogGenerator({7, 1}).NextBout(BoutPlan{}).StoredLog);
    single.SetBrakeWeight(123850);
    single.SetPersonWeight(75500);
    single.SetTestDuration(30);
    single.SetCreated(kCreated);
    auto wingate = std::make_unique<TWingateAnalysisForm>(single, true);
    texts["single-test window"] = Control<QLineEdit>(*wingate, "BrakeWeightEdit").text().toStdString();
    const Analysis analysis(&single);
    TWingateQuickReport wingateReport(true, analysis);
    texts["single-test report"] = PrintedText(wingateReport.Layout(), "BrakeWeightQRLabel").toStdString();

    // The protocol's own bout list, as its editor shows it.
    TProtocolEditorForm editor(nullptr, &protocol, *manager);
    const QAbstractItemModel& bouts = *Control<QTreeView>(editor, "BoutListView").model();
    texts["protocol editor"] = bouts.index(0, 1).data().toString().toStdString();

    // The test window that rides the protocol, on a scripted ergometer.
    WindowTestFactory factory;
    Settings settings;
    CQelTestSettings testSettings(person);
    testSettings.SetPersonWeight(75.5);
    TWingateTestForm testWindow(nullptr, *person, protocol.GetStartType(), true, protocol, testSettings, *manager,
                                settings);
    texts["test window"] = Control<QLabel>(testWindow, "BrakeWeightLabel").text().toStdString();

    for (const auto& [where, text] : texts)
        EXPECT_EQ(text, "123.9") << where;
    EXPECT_EQ(texts.size(), 9u);
}
