#pragma once

#include <QWidget>

#include "QtExportDialogs.h"

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TDataLoggerForm;
}

// Lists every decoded ergometer message as a line ("code<TAB>value") for as
// long as the program runs, and copies or exports the list. Lines reach it
// on the user-interface thread through the main window's relay. Its save
// dialog opens in the user's documents folder, then where its last export
// went.
class TDataLoggerForm : public QWidget {
    Q_OBJECT

public:
    explicit TDataLoggerForm(QWidget* owner = nullptr);
    ~TDataLoggerForm() override;

    void AddLine(const std::string& text);
    void ClearLog();

    // Every line followed by CR LF, the last one too.
    std::string LogText() const;

private slots:
    void CopyButtonClick();
    void ExportButtonClick();
    void ClearButtonClick();

private:
    std::unique_ptr<Ui::TDataLoggerForm> ui_;
    std::vector<std::string> lines_;
    QtExportDialogs saveDialogs_;
};
