#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TSerialSearchForm;
}

// "Search Connection...": the progress of a search over the serial ports.
class TSerialSearchForm : public QDialog {
    Q_OBJECT

public:
    explicit TSerialSearchForm(QWidget* owner);
    ~TSerialSearchForm() override;

    void SetMax(int maximum);
    void SetPosition(int position);

private:
    std::unique_ptr<Ui::TSerialSearchForm> ui_;
};
