#pragma once

#include <QDialog>

#include <memory>

#include "CQelGroup.h"

namespace Ui {
class TEditGroupForm;
}

// "Group Information": the name, a note and the contact person of a group.
// Accepts whatever is typed, an empty name too.
class TEditGroupForm : public QDialog {
    Q_OBJECT
public:
    explicit TEditGroupForm(QWidget* owner = nullptr);
    ~TEditGroupForm() override;

    void LoadFields(const CQelGroup& group);
    void StoreFields(CQelGroup& group) const;

private:
    void MailBitBtnClick();

    std::unique_ptr<Ui::TEditGroupForm> ui;
};
