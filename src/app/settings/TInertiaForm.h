#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TInertiaForm;
}

// "Inertia": sets the flywheel's moment of inertia for this run and in
// settings.ini, at once on OK.
class TInertiaForm : public QDialog {
    Q_OBJECT

public:
    explicit TInertiaForm(QWidget* owner);
    ~TInertiaForm() override;

    // The value the text stands for: a point or, failing that, a comma as
    // the decimal mark; 0.91 for a text that is no number or no positive one.
    static float InertiaFromText(const QString& text);

private slots:
    void BitBtn1Click();
    void BitBtn2Click();

private:
    std::unique_ptr<Ui::TInertiaForm> ui_;
};
