#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>

#include "CQelTestSettings.h"

class BikeDataReader;
class CQelBDataManager;
class CQelPerson;
class CQelProtocol;
class ProtocolListModel;
class QTimer;
class RpmChecker;

namespace Ui {
class TProtocolSelectionForm;
}

// "Select Test Protocol and Settings": before a test the supervisor checks
// the person's test settings, chooses a protocol (creating, editing or
// deleting protocols on the way) and a port, and sees the live pedal rate on
// that port. Continue stores the port, the test settings and, when it
// changed, the person's weight; the caller then runs the test with
// GetSelectedProtocol.
//
// The dialog holds the port open for its check from the scan until it
// closes. Everything, the reading included, runs on the user-interface
// thread, which therefore reads a message only when one is waiting.
class TProtocolSelectionForm : public QDialog {
    Q_OBJECT

public:
    // `now` gives the current date and time as a day count (for the age).
    TProtocolSelectionForm(QWidget* owner, CQelPerson& person, CQelBDataManager& dataManager = DefaultDataManager(),
                           std::function<double()> now = DefaultClock());
    ~TProtocolSelectionForm() override;

    // The protocol of the selected row, or null.
    CQelProtocol* GetSelectedProtocol() const;
    // False when the person's test settings could not be read. Such a
    // dialog is left unfilled and must not be run: it would show defaults in
    // their place, and Continue would write them over the stored ones.
    bool SettingsWereRead() const { return settingsRead_; }

    // Close, Escape and the window's close box.
    void reject() override;

private slots:
    void ProtocolListViewChange();
    void ProtocolListViewColumnClick(int column);
    void AddBitBtnClick();
    void EditBitBtnClick();
    void DeleteBitBtnClick();
    void COMComboBoxChange();
    void PortTimerTimer();
    void ContinueBitBtnClick();

private:
    // The reader on the chosen port and the checker that listens to it; they
    // are made and destroyed together.
    struct LiveCheck;

    static CQelBDataManager& DefaultDataManager();
    static std::function<double()> DefaultClock();

    void FillPersonPanel(double now);
    void FillProtocolList();
    void SortProtocolList();
    // The protocol's texts, or dashes for none.
    void ShowProtocol(const CQelProtocol* protocol);
    // Fixes the dialog's size to one that shows every protocol's texts whole.
    void FitToProtocols();
    // Runs the editor on the protocol (a new one for null), then lists the
    // protocols anew.
    void RunProtocolEditor(CQelProtocol* protocol);
    void ScanPorts();
    void StopLiveCheck();
    std::int32_t SelectedPort() const;
    std::int32_t WeightGrams() const;
    bool StoreTestSettings();
    bool StorePersonWeight();
    QString BrakesText(const CQelProtocol& protocol) const;

    std::unique_ptr<Ui::TProtocolSelectionForm> ui_;
    CQelPerson& person_;
    CQelBDataManager& dataManager_;
    CQelTestSettings testSettings_;
    bool settingsFound_ = false;
    bool settingsRead_ = false;
    bool sortDescending_ = false;
    std::int32_t sortColumn_ = 1;
    ProtocolListModel* protocols_;
    QTimer* PortTimer;
    std::unique_ptr<LiveCheck> liveCheck_;
};
