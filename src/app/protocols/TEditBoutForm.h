#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>

class BrakeWeightEntry;

namespace Ui {
class TEditBoutForm;
}

// "Edit Bout": a new brake weight for one bout, in kilograms and grams or
// in percent of the body weight. It always opens at 7 kg 500 g (7.5 %).
class TEditBoutForm : public QDialog {
    Q_OBJECT

public:
    // brakeType: 0 kilograms, 1 percent.
    TEditBoutForm(QWidget* owner, std::int32_t brakeType);
    ~TEditBoutForm() override;

    // Kilograms (workload + grams × 0.001) or percent (position × 0.1).
    double Value() const;

private:
    std::unique_ptr<Ui::TEditBoutForm> ui_;
    BrakeWeightEntry* entry_;
};
