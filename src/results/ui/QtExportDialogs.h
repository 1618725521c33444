#pragma once

#include "ExportDialogs.h"

// The export dialogs as windows: the destination form and the file dialog,
// both modal, without owner.
class QtExportDialogs final : public ExportDialogs {
public:
    std::optional<ExportDestination> ChooseDestination(const std::string& defaultFileName,
                                                       bool allowExtended, bool allowRaw) override;
    std::optional<std::string> ChooseSaveFile(const std::string& defaultFileName) override;
};
