#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TDBProgressForm;
}

// The small window that shows how far the copy of the default data has got.
// It has one bar (number 0); requests for other bars only refresh it.
class TDBProgressForm : public QDialog {
    Q_OBJECT

public:
    explicit TDBProgressForm(QWidget* parent = nullptr);
    ~TDBProgressForm() override;

    void SetMax(int bar, int maximum);
    // Advances the bar by one and lets pending events but the user's input
    // run, so the window keeps painting while the work goes on.
    void StepIt(int bar);

    int Position() const;
    int Maximum() const;

private:
    void Refresh();

    std::unique_ptr<Ui::TDBProgressForm> ui_;
};
