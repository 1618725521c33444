#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>

class ActiveBDReader;
class ActiveObjectManager;
class BikeDataInterpreter;
class BikeDataReader;
class CustomTestView;

namespace Ui {
class TQuickCheckForm;
}

// "Quick Check": finds the serial ports, reads the chosen one on a thread of
// its own and shows the live pedal rate, so that cable, port and sampling
// setting can be checked without a test.
class TQuickCheckForm : public QDialog {
    Q_OBJECT

public:
    explicit TQuickCheckForm(QWidget* owner);
    ~TQuickCheckForm() override;

protected:
    // The test-window messages of its own reader chain: the pedal rate, and
    // the loss of the link.
    bool event(QEvent* event) override;

private slots:
    void Button1Click();
    void COMComboBoxChange();
    void CloseButtonClick();

private:
    void SearchPorts();
    // Lists the ports that open and starts the check on the chosen one;
    // false when none opens.
    bool FillPortList();
    // The link of the running check has gone: its reading stops.
    void ConnectionLost();
    // Stops and joins the running check, then destroys its chain.
    void StopCheck();

    std::unique_ptr<Ui::TQuickCheckForm> ui_;
    std::int32_t lastRpm_ = -1;
    std::unique_ptr<CustomTestView> view_;
    std::unique_ptr<BikeDataReader> reader_;
    std::unique_ptr<BikeDataInterpreter> interpreter_;
    std::unique_ptr<ActiveObjectManager> manager_;
    std::unique_ptr<ActiveBDReader> activeReader_;
};
