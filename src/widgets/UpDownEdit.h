#pragma once

#include <QAbstractSpinBox>
#include <QString>

class QLineEdit;

// An edit field with an up-down beside it, as one control that carries both
// names: its own object name is the up-down's ("WeightUpDown") and its edit's
// object name is the edit's ("WeightEdit"), so forms and tests find each by
// the name the form description gives it.
//
// The up-down keeps a position within minimum..maximum that its arrows move
// by the increment. A linked up-down shows its position in the edit and
// takes a typed whole number as its position; an unlinked one leaves the
// edit's text to its owner, who follows the arrows through Changing.
class UpDownEdit : public QAbstractSpinBox {
    Q_OBJECT
    Q_PROPERTY(QString editName READ EditName WRITE SetEditName)
    Q_PROPERTY(int minimum READ Minimum WRITE SetMinimum)
    Q_PROPERTY(int maximum READ Maximum WRITE SetMaximum)
    Q_PROPERTY(int increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(int position READ Position WRITE SetPosition)
    Q_PROPERTY(bool linked READ Linked WRITE SetLinked)
    Q_PROPERTY(bool editReadOnly READ EditReadOnly WRITE SetEditReadOnly)

public:
    explicit UpDownEdit(QWidget* parent = nullptr);

    QLineEdit* Edit() const { return lineEdit(); }
    QString EditName() const;
    void SetEditName(const QString& name);

    int Minimum() const { return minimum_; }
    void SetMinimum(int minimum);
    int Maximum() const { return maximum_; }
    void SetMaximum(int maximum);
    int Increment() const { return increment_; }
    void SetIncrement(int increment) { increment_ = increment; }

    // A linked up-down reads a whole number typed into its edit (kept within
    // the range); other text leaves the last position.
    int Position() const;
    // Kept within the range; a linked edit shows it.
    void SetPosition(int position);

    bool Linked() const { return linked_; }
    void SetLinked(bool linked);
    // The text then changes only through the arrows.
    bool EditReadOnly() const;
    void SetEditReadOnly(bool readOnly);

    QString Text() const;
    void SetText(const QString& text);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // An arrow moved the position (keys and the wheel count as arrows).
    void Changing(int position);

protected:
    StepEnabled stepEnabled() const override;

private:
    int Clamped(int position) const;
    void ShowPosition();
    void TakeTypedPosition();

    int minimum_ = 0;
    int maximum_ = 100;
    int increment_ = 1;
    int position_ = 0;
    bool linked_ = true;
};
