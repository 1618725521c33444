/*
 * Builds the protocol list and the preset days once, in the constructor, from the given tests. The
 * combo box holds specialEntries_ fixed entries followed by protocols_ in the same order, which
 * lets GetSelectedProtocol map a combo index back to a protocol by subtracting that count. Compare
 * ends the dialog with 1, while Close, Escape and the close box end it with 2. The days are read
 * back as day counts, with the end stretched to the last second of its day.
 */
#include "TSelectCompareForm.h"

#include <QDate>

#include <algorithm>
#include <vector>

#include "CQelProtocol.h"
#include "CQelTest.h"
#include "DateTime.h"
#include "DayCountDate.h"
#include "ui_TSelectCompareForm.h"

TSelectCompareForm::TSelectCompareForm(QWidget* owner, std::vector<const CQelTest*> tests)
    : QDialog(owner), ui_(std::make_unique<Ui::TSelectCompareForm>()), tests_(std::move(tests))
{
    ui_->setupUi(this);
    // Set after setupUi so the flags from the form's design are replaced: fixed size and only a
    // close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    connect(ui_->CompareButton, &QPushButton::clicked, this, [this] { done(1); });
    connect(ui_->CloseButton, &QPushButton::clicked, this, [this] { done(2); });
    connect(ui_->DateCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        ui_->BeginDateTimePicker->setEnabled(on);
        ui_->EndDateTimePicker->setEnabled(on);
    });
    FillProtocolList();
    PresetDates();
}

TSelectCompareForm::~TSelectCompareForm() = default;

void TSelectCompareForm::reject()
{
    done(2);
}

void TSelectCompareForm::FillProtocolList()
{
    ui_->ProtocolComboBox->clear();
    protocols_.clear();
    bool withoutProtocol = false, repeatedSprint = false, singleBout = false;
    for (const CQelTest* test : tests_) {
        const CQelProtocol* protocol = test->GetProtocol();
        if (!protocol) {
            withoutProtocol = true;
            continue;
        }
        // Protocols are told apart by pointer, so tests sharing one protocol object add it once,
        // in the order the tests first meet it.
        if (std::find(protocols_.begin(), protocols_.end(), protocol) != protocols_.end())
            continue;
        protocols_.push_back(protocol);
        (protocol->GetBrakeWeights().size() == 1 ? singleBout : repeatedSprint) = true;
    }
    specialEntries_ = 0;
    // Example: some tests without a protocol and one single-bout protocol P give "Anaerobic", "All
    // Single Bout Protocols", "P"; specialEntries_ is 2, and index 2 maps to protocols_[0].
    for (const auto& [present, text] : {std::pair{withoutProtocol, "Anaerobic"},
                                        std::pair{repeatedSprint, "All Repeated Sprint Protocols"},
                                        std::pair{singleBout, "All Single Bout Protocols"}})
        if (present) {
            ui_->ProtocolComboBox->addItem(text);
            ++specialEntries_;
        }
    for (const CQelProtocol* protocol : protocols_)
        ui_->ProtocolComboBox->addItem(QString::fromStdString(protocol->GetName()));
    ui_->ProtocolComboBox->setCurrentIndex(0);
}

void TSelectCompareForm::PresetDates()
{
    // A test whose date lies outside the calendar (a damaged value) is in no
    // range of dates; the others give the range.
    std::vector<double> dates;
    for (const CQelTest* test : tests_) {
        if (IsCalendarDay(test->GetCreated()))
            dates.push_back(test->GetCreated());
    }
    // With no calendar date among the tests, the pickers keep the dates set in the form's design.
    if (dates.empty())
        return;
    const auto [first, last] = std::minmax_element(dates.begin(), dates.end());
    ui_->BeginDateTimePicker->setDate(DayCountToDate(*first));
    ui_->EndDateTimePicker->setDate(DayCountToDate(*last));
}

const CQelProtocol* TSelectCompareForm::GetSelectedProtocol() const
{
    const int i = ui_->ProtocolComboBox->currentIndex();
    // Any index below specialEntries_ gives nullptr, including -1 for an empty combo box, because
    // specialEntries_ is never negative.
    return i >= specialEntries_ ? protocols_[std::size_t(i - specialEntries_)] : nullptr;
}

std::string TSelectCompareForm::GetSelectedText() const
{
    return ui_->ProtocolComboBox->currentText().toStdString();
}

double TSelectCompareForm::GetBeginDate() const
{
    return DateToDayCount(ui_->BeginDateTimePicker->date());
}

double TSelectCompareForm::GetEndDate() const
{
    // kEndOfDay is 86399/86400 of a day, so a day count of d returns d plus about 0.999988, i.e.
    // 23:59:59 on that day.
    return DateToDayCount(ui_->EndDateTimePicker->date()) + kEndOfDay;
}

bool TSelectCompareForm::IsDateFilterOn() const
{
    return ui_->DateCheckBox->isChecked();
}
