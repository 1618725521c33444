#pragma once

#include <QDialog>

#include <memory>

#include "CQelProtocol.h"

class BoutListModel;
class BrakeWeightEntry;
class CQelBDataManager;
class QItemSelection;

namespace Ui {
class TProtocolEditorForm;
}

// "Protocol Editor": creates a protocol or edits one of the data manager's,
// with its list of bouts. It works on a copy: the protocol it was given
// changes only when Save stores the copy, so Close leaves it as it was.
class TProtocolEditorForm : public QDialog {
    Q_OBJECT

public:
    // With a protocol (one the data manager holds) the editor edits it;
    // without, Save adds a new one.
    TProtocolEditorForm(QWidget* owner, CQelProtocol* protocol,
                        CQelBDataManager& dataManager = DefaultDataManager());
    ~TProtocolEditorForm() override;

    // The data manager's record after a successful Save, else null.
    CQelProtocol* SavedProtocol() const { return saved_; }

    // The creator name of the protocols the program carries.
    static constexpr const char* kReservedCreator = "Korvel";

private slots:
    void NameEditChange();
    void WeightRadioGroupClick();
    void AddBitBtnClick();
    void RemoveBitBtnClick();
    void UpdateBitBtnClick();
    void BoutListViewSelectItem();
    void RestDurationUpDownChangingEx(int position);
    void SaveBitBtnClick();

private:
    static CQelBDataManager& DefaultDataManager();

    void LoadProtocol(const CQelProtocol& protocol);
    void UpdateSaveButton();
    void UpdateCount();
    int SelectedRow() const;
    bool TextsCanBeStored();

    std::unique_ptr<Ui::TProtocolEditorForm> ui_;
    CQelBDataManager& dataManager_;
    CQelProtocol* original_;
    CQelProtocol protocol_;
    BoutListModel* bouts_;
    BrakeWeightEntry* entry_;
    CQelProtocol* saved_ = nullptr;
};
