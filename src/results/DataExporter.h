#pragma once

#include <string>

class Clipboard;
class ExportDialogs;

// Base of the result exporters: each builds its results as tab-separated
// text (UTF-8 in the program, Windows-1252 bytes in a file), and the export
// flow below hands one of them to the clipboard or a new file.
class DataExporter {
public:
    DataExporter() = default;
    DataExporter(const DataExporter&) = delete;
    DataExporter& operator=(const DataExporter&) = delete;

    // The compact text; also the text for the clipboard.
    virtual std::string GetCompactText() = 0;
    // Builds the texts where an exporter builds them ahead of time.
    virtual void Build(bool withHeader) = 0;
    virtual ~DataExporter() = default;
    virtual std::string GetExtendedText() = 0;
    virtual std::string GetRawDataText() = 0;

    // Lets the user choose a destination and delivers the exporter's text
    // there: the compact text to the clipboard, or the compact, extended or
    // raw text to a new file (an existing file is never replaced: the name
    // gets the first free number, "r (1).xls"). A written file is reported
    // with its name, a failure with "Error while making the export!", an
    // error of the text builders with its own text.
    static void Export(DataExporter& exporter, Clipboard& clipboard, ExportDialogs& dialogs,
                       const std::string& title, bool allowExtended, bool allowRaw);

    // Asks for a file name proposing `fileName` and writes `text` there,
    // replacing a file of that name; a failure leaves any old file intact
    // and shows "Error while making the export!".
    static void SaveTextToFile(ExportDialogs& dialogs, const std::string& fileName,
                               const std::string& text);

    // The title without the characters \ " / < > (so it names a file in the
    // folder the dialog opens, never a path); everything else stays.
    static std::string MakeFileName(const std::string& title);
};
