#pragma once

#include <QString>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "BoutComparison.h"
#include "BoutPass.h"
#include "ResultWindow.h"

class MainWindowHost;
class QShowEvent;
class TextGridModel;

namespace Ui {
class TBoutComparisonForm;
}

// The comparison of the tests a Compare command chose: one record per test
// in a grid, in six charts and as value ranges. Repeated-sprint protocols
// compare the indices across bouts, single bouts the brake weight, power per
// kilogram and time to peak. Prints the comparison report and exports the
// comparison text.
class TBoutComparisonForm : public ResultWindow {
    Q_OBJECT

public:
    // Keeps the tests that match the chosen entry (and, with the date
    // filter on, lie within begin to end), as copies of its own; the
    // protocol and the tests need to live only during the constructor.
    TBoutComparisonForm(bool metric, const CQelProtocol* protocol,
                        const std::vector<const CQelTest*>& tests, double begin, double end,
                        const std::string& entryText, bool filterByDate = true);
    ~TBoutComparisonForm() override;

    // What the Compare commands run: the comparison options over the tests
    // (in the order shown), then the comparison window `drop` pixels below
    // the opener, lending its commands to the host. Null when the user
    // closes the options or nothing is left to compare (the window has said
    // so and is closed again). Tests without their bouts come with the
    // reading that reads them (ReadBoutsWith).
    static TBoutComparisonForm* RunComparison(QWidget* opener, MainWindowHost* host,
                                              const std::vector<const CQelTest*>& tests, bool metric,
                                              int drop = kDropBelowOpener, const BoutReading& reading = {});

    // The tests came without their bouts: the window reads them into its
    // copies with `reading` while it compares, a block at a time, and lets
    // each block's bouts go once its records are made, so that only the
    // records stay however many tests there are.
    void ReadBoutsWith(BoutReading reading) { reading_ = std::move(reading); }

    void Print() override;
    void Export() override;

    bool IsRepeatedSprintLayout() const { return repeatedSprint_; }
    // The records made when the window was shown; none means nothing to compare.
    const std::vector<BoutComparisonData>& GetRecords() const { return records_; }
    const BoutComparison& GetEngine() const { return engine_; }

    static constexpr const char* kNothingToCompareText = "There are no tests to compare";
    // From this many tests on, a progress dialog shows how far the comparison is.
    static constexpr std::size_t kProgressFrom = 50;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetLayout();
    void Compare();
    void FillRanges();
    void FillAll();
    void FillGridHeader();
    void FillGridRows();
    void FillCharts();
    void SelectRecordRow(int record);
    // A click's record, chosen while the button was down, is scrolled to.
    void EndClick();
    void AllTabSheetShow();

    std::unique_ptr<Ui::TBoutComparisonForm> ui_;
    bool metric_;
    bool hasProtocol_ = false;
    std::string protocolName_;
    std::size_t protocolBouts_ = 0;
    bool repeatedSprint_ = false;
    std::vector<TestCopy*> copies_;      // the window's own copies of the tests
    std::vector<const CQelTest*> tests_; // their tests
    std::vector<BoutComparisonData> records_;
    BoutComparison engine_;
    BoutReading reading_;
    std::array<QString, 5> ranges_;
    TextGridModel* gridModel_ = nullptr;
    bool shown_ = false;
    bool clicking_ = false;
    int clickedRecord_ = -1;
};
