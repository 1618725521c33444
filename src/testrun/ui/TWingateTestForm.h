#pragma once

#include <QDialog>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BeepThread.h"
#include "Beeper.h"
#include "CQelBDataManager.h"
#include "CQelPerson.h"
#include "CQelProtocol.h"
#include "CQelTestSettings.h"
#include "Settings.h"
#include "TestController.h"
#include "TestDataChartManager.h"

class MainWindowHost;
class QCPGraph;
class TestWindowEvent;

namespace Ui {
class TWingateTestForm;
}

// The window in which the supervisor runs a test: the protocol and the
// person's test settings, guidance for every state, the live pedal rate,
// brake weight and time, the live chart, the rest countdown with its beeps,
// and Start, Stop, Analysis and Help. It owns the test controller, whose
// messages reach it as test-window events on the user-interface thread.
class TWingateTestForm : public QDialog {
    Q_OBJECT
public:
    // startType: the protocol's. None of the records is owned; they outlive
    // the window. The data manager stores the test, the settings give the
    // sampling variable; a beeper may stand in for the sound device. The
    // main window (null for none) gets the data logger's clearing at Start
    // and the analysis window's commands.
    TWingateTestForm(QWidget* owner, CQelPerson& person, std::int32_t startType, bool metric,
                     const CQelProtocol& protocol, const CQelTestSettings& testSettings,
                     CQelBDataManager& dataManager = CQelBDataManager::Instance(),
                     const Settings& settings = Settings::Instance(), Beeper* beeper = nullptr,
                     MainWindowHost* host = nullptr);
    ~TWingateTestForm() override;

    const TestController& GetController() const { return *controller_; }

    // Closing stops an armed or running bout, completes the bouts that have
    // ended and offers to keep them when the test is not stored yet.
    void done(int result) override;

public slots:
    void StartBitBtnClick();
    void StopBitBtnClick();
    void AnalysisBitBtnClick();
    void HelpBitBtnClick();
    void DataUpdatingTimerTimer();
    void HeartBeatTimerTimer();
    void RestTimerTimer();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnTestMessage(TestWindowEvent& message);
    void ShowState(std::uint8_t state);
    void ShowFinished();
    void ShowStopped();
    void ShowStored();
    void ShowNotStored();
    void ShowOver(bool stored);
    bool Stored() const;
    void ConnectionLost();
    void OnSample(std::int32_t rpm, std::int32_t heartRate);
    void AskTestInfo(CQelTest& test);
    void ShowGuidance(const std::vector<std::string>& texts);
    void FillProtocolPanel();
    void ShowBrakeWeight(std::int32_t bout);
    double BoutBrakeWeightKg(std::int32_t bout) const;
    void SetBoutStatus(std::int32_t bout, const char* status);
    QString BoutStatus(std::int32_t bout) const;
    void PlaceRestPanel();
    std::int32_t BoutCount() const;

    std::unique_ptr<Ui::TWingateTestForm> ui;
    QCPGraph* RpmSeries = nullptr;
    QCPGraph* HRSeries = nullptr;
    QTimer DataUpdatingTimer{this};
    QTimer RestTimer{this};
    QTimer HeartBeatTimer{this};

    std::optional<TestDataChartManager> chart_;
    std::unique_ptr<TestController> controller_;
    CQelPerson& person_;
    const CQelTestSettings& testSettings_;
    CQelBDataManager& dataManager_;
    MainWindowHost* host_;
    const CQelProtocol& protocol_;
    AlsaBeeper alsaBeeper_;
    std::unique_ptr<BeepThread> beepThread_;

    std::int16_t shownRpm_ = 0;
    std::int32_t heartRate_ = 0;
    const bool metric_;
    bool running_ = false;
    bool linkLost_ = false;  // since the last arming
    bool allRidden_ = false; // every bout of the protocol ran to its end
    std::uint8_t shownState_ = 0;
    std::int32_t startType_;
    std::int32_t currentBout_ = 0;
    std::int32_t restLeft_ = 0;
    std::int32_t magnets_ = 0;
    std::vector<std::int16_t> samples_;
    std::chrono::steady_clock::time_point lastSampleTime_;
};
