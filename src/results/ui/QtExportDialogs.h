#pragma once

#include "ExportDialogs.h"

#include <QString>

// The export dialogs as windows: the destination form and the file dialog,
// both modal to the active window. The save dialogs open in the folder of
// the file chosen last through this object, the first in the user's
// documents folder.
class QtExportDialogs final : public ExportDialogs {
public:
    std::optional<ExportDestination> ChooseDestination(const std::string& defaultFileName,
                                                       bool allowExtended, bool allowRaw) override;
    std::optional<std::string> ChooseSaveFile(const std::string& defaultFileName) override;

private:
    void Remember(const QString& file);

    QString lastFolder_;
};
