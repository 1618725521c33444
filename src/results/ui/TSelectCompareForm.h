#pragma once

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class CQelProtocol;
class CQelTest;

namespace Ui {
class TSelectCompareForm;
}

// "Comparison Options": which protocol's tests to compare, and the days. The
// entries are "Anaerobic" (tests without protocol), "All Repeated Sprint
// Protocols", "All Single Bout Protocols" where such tests are given, then
// each protocol met, in the order of the tests.
class TSelectCompareForm : public QDialog {
    Q_OBJECT

public:
    // At least one test; the tests must outlive the dialog.
    TSelectCompareForm(QWidget* owner, std::vector<const CQelTest*> tests);
    ~TSelectCompareForm() override;

    // The chosen protocol, or none for a special entry.
    const CQelProtocol* GetSelectedProtocol() const;
    std::string GetSelectedText() const;
    // Day counts: the first day from 00:00:00, the last up to 23:59:59.
    double GetBeginDate() const;
    double GetEndDate() const;
    // Whether the comparison keeps only the tests within the dates.
    bool IsDateFilterOn() const;

    // The close box (and Escape) end the dialog as Close does.
    void reject() override;

    static constexpr double kEndOfDay = (24.0 * 3600.0 - 1.0) / (24.0 * 3600.0);

private:
    void FillProtocolList();
    void PresetDates();

    std::unique_ptr<Ui::TSelectCompareForm> ui_;
    std::vector<const CQelTest*> tests_;
    std::vector<const CQelProtocol*> protocols_;
    int specialEntries_ = 0;
};
