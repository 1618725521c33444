/*
 * Tests the two list models behind the protocol screens through their public calls only. Each
 * model runs under a QAbstractItemModelTester, which checks every change the model signals for
 * consistency. BoutListModel goes through a mixed run of removals, appends and replacements and is
 * then read back as displayed text. ProtocolListModel is filled with protocols and their test
 * counts, then sorted four ways.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "BoutListModel.h"
#include "CQelProtocol.h"
#include "ProtocolListModel.h"

namespace {

// Collects the display text of one column from the top row down, so a whole column can be compared
// as a single list.
QStringList Column(const QAbstractItemModel& model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data().toString();
    return texts;
}

TEST(BoutListModelTest, NumbersRowsAndKeepsThemInOrderThroughEveryChange)
{
    BoutListModel model;
    // In Fatal mode the tester aborts the test at the first inconsistency in the rows or signals
    // the model reports.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.SetWeights({7.5, 8, 12.25});
    EXPECT_EQ(Column(model, 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(Column(model, 1), (QStringList{"7.5", "8.0", "12.3"}));
    // Removing row 0, appending and replacing row 0 leave the rows renumbered from 1. Remove(7)
    // lies past the last row, and the expected rows show it changes nothing.
    model.Remove(0);
    model.Append(1234.56);
    model.Replace(0, 9);
    model.Remove(7);
    EXPECT_EQ(Column(model, 0), (QStringList{"1", "2", "3"}));
    // The display rounds, so 12.25 shows as 12.3. Weights() still returns the values exactly as
    // they were set, such as 1234.56.
    EXPECT_EQ(Column(model, 1), (QStringList{"9.0", "12.3", "1235.0"}));
    EXPECT_EQ(model.Weights(), (std::vector<double>{9, 12.25, 1234.56}));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Brake Weight [kg]");
    model.SetBrakeType(1);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Brake Weight [%]");
}

TEST(ProtocolListModelTest, SortsByNameOrTestsEitherWayKeepingTiesInOrder)
{
    std::vector<CQelProtocol> protocols(4);
    const char* names[] = {"beta", "Alpha", "alpha", "Gamma"};
    for (std::size_t i = 0; i < protocols.size(); ++i)
        protocols[i].SetName(names[i]);
    ProtocolListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Each protocol is paired with a test count: beta 2, Alpha 0, alpha 5 and Gamma 2. So beta and
    // Gamma tie on tests, and Alpha and alpha tie when names are compared without case.
    model.SetRows({{&protocols[0], 2}, {&protocols[1], 0}, {&protocols[2], 5}, {&protocols[3], 2}});

    struct Case {
        int column;
        bool reversed;
        QStringList names;
    };
    // Unreversed, the tests column puts the most tests first (5, 2, 2, 0) and the name column
    // ignores case. In both directions tied rows keep their input order, so beta stays before
    // Gamma and Alpha before alpha.
    const Case cases[] = {
        {ProtocolListModel::kTestsColumn, false, {"alpha", "beta", "Gamma", "Alpha"}},
        {ProtocolListModel::kTestsColumn, true, {"Alpha", "beta", "Gamma", "alpha"}},
        {ProtocolListModel::kNameColumn, false, {"Alpha", "alpha", "beta", "Gamma"}},
        {ProtocolListModel::kNameColumn, true, {"Gamma", "beta", "Alpha", "alpha"}},
    };
    for (const Case& c : cases) {
        model.Sort(c.column, c.reversed);
        EXPECT_EQ(Column(model, 0), c.names) << c.column << c.reversed;
    }
    // The last sort leaves Gamma on top, so row 0 maps to protocols[3]. Row 4 is past the end and
    // gives null.
    EXPECT_EQ(model.Protocol(0), &protocols[3]);
    EXPECT_EQ(model.Protocol(4), nullptr);
    EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
}

} // namespace
