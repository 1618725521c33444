/*
 * Answers the export dialogs from fields set beforehand. Each call records what the code offered
 * the user, and an empty optional plays a cancelled dialog.
 */
#pragma once

#include <optional>
#include <string>

#include "ExportDialogs.h"

// Answers the export dialogs as a user would and remembers what they offered.
class ScriptedExportDialogs final : public ExportDialogs {
public:
    std::optional<ExportDestination> destination;
    std::optional<std::string> saveFile;

    // Both choose methods write this field, so it holds the default name of the dialog shown last.
    std::string offeredName;
    bool offeredExtended = false;
    bool offeredRaw = false;

    std::optional<ExportDestination> ChooseDestination(const std::string& defaultFileName,
                                                       bool allowExtended, bool allowRaw) override
    {
        offeredName = defaultFileName;
        offeredExtended = allowExtended;
        offeredRaw = allowRaw;
        return destination;
    }
    std::optional<std::string> ChooseSaveFile(const std::string& defaultFileName) override
    {
        offeredName = defaultFileName;
        return saveFile;
    }
};
