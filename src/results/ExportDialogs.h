#pragma once

#include <optional>
#include <string>

// Where the user sends an export: the index of the chosen item among the
// items offered, and for a file destination the file name the save dialog
// gave (full path).
struct ExportDestination {
    // The items in the order the dialog offers them when all are allowed.
    enum Item { kClipboard = 0, kCompactFile = 1, kExtendedFile = 2, kRawDataFile = 3 };

    int index = 0;
    std::string fileName;
};

// The dialogs of the export flow. The program runs the destination form and
// file dialogs; tests script the choices.
class ExportDialogs {
public:
    virtual ~ExportDialogs() = default;

    // Runs the destination dialog. It offers "Clipboard", "Compact Excel
    // File", "Extended Excel File" and "Raw Data to Excel File", without the
    // raw item when raw data are not allowed and without the extended item
    // when extended files are not allowed; a file item asks for a file name
    // with `defaultFileName` proposed. Empty unless the dialog closes with OK.
    virtual std::optional<ExportDestination> ChooseDestination(const std::string& defaultFileName,
                                                               bool allowExtended,
                                                               bool allowRaw) = 0;

    // Runs a save dialog for ".xls" files proposing `defaultFileName`.
    // Empty when the user cancels.
    virtual std::optional<std::string> ChooseSaveFile(const std::string& defaultFileName) = 0;
};
