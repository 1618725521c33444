#include "BoutWindowFixture.h"

#include <QLineEdit>
#include <QTableView>
#include <QTreeView>

#include <map>
#include <memory>
#include <string>

#include "Analysis.h"
#include "BoutCompDataExporter.h"
#include "Controls.h"
#include "PulseLogGenerator.h"
#include "QtWait.h"
#include "ReportTestSupport.h"
#include "TabCells.h"
#include "TBoutComparisonForm.h"
#include "TBoutComparisonQuickReport.h"
#include "TBoutQuickReport.h"
#include "TProtocolEditorForm.h"
#include "TWingateAnalysisForm.h"
#include "TWingateQuickReport.h"

namespace {

using BrakeWeightTextTest = BoutWindowFixture;

} // namespace

// 5850 g of brake, whose nearest double lies below 5.85 kg: every window,
// report and export of the results, and the protocol editor's bout list,
// write it as the start dialog and the test window do, rounded once from the
// grams.
TEST_F(BrakeWeightTextTest, EveryWindowReportAndExportWritesTheSameGramsAlike)
{
    UseReportSettings("Lab", "", false);
    protocol.SetBrakeWeights({5.85});
    AddBouts({5.85f}, 10);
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
    BoutPlan plan;
    plan.BrakeKg = 5.85f;
    single.SetFlyWheelLog(PulseLogGenerator({7, 1}).NextBout(plan).StoredLog);
    single.SetBrakeWeight(5850);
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

    for (const auto& [where, text] : texts)
        EXPECT_EQ(text, "5.9") << where;
    EXPECT_EQ(texts.size(), 8u);
}
