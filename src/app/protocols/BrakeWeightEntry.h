#pragma once

#include <QObject>

#include <cstdint>

class QAbstractButton;
class QLabel;
class UpDownEdit;

// The fields in which a brake weight is entered, in the protocol editor and
// in the Edit Bout dialog: whole kilograms and grams, or a percentage of the
// body weight in tenths. The percentage's up-down is not linked to its edit:
// an arrow writes the position as a number, typed text turns the field red
// and switches `confirm` off while it is not a number, and leaving the field
// takes the typed value as the position.
class BrakeWeightEntry : public QObject {
    Q_OBJECT

public:
    struct Fields {
        QLabel* weightType;
        UpDownEdit* workload;
        UpDownEdit* gram;
        QLabel* gramLabel;
        UpDownEdit* percentage;
        QAbstractButton* confirm; // Add or OK
    };

    BrakeWeightEntry(const Fields& fields, QObject* parent);

    // Shows the fields of the brake type (0 kilograms, 1 percent).
    void SetBrakeType(std::int32_t brakeType);
    // Kilograms, or percent of the body weight.
    double Value() const;

    // The text of a percentage in tenths.
    static QString PercentageText(int tenths);

private:
    void PercentageUpDownChangingEx(int position);
    void PercentageEditChange();
    void PercentageEditExit();

    Fields fields_;
    std::int32_t brakeType_ = 0;
};
