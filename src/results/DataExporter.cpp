/*
 * Runs the export flow. Export asks the dialogs for a destination, fetches the exporter's texts,
 * and sends one of them to the clipboard or to WriteToNewFile. WriteToNewFile converts the text to
 * Windows-1252 and writes it through ExportFile::WriteNew, reporting the outcome in a message.
 * SaveTextToFile instead replaces the chosen file through AtomicFile::Replace. MakeFileName gives
 * the proposed name from the title.
 */
#include "DataExporter.h"

#include <algorithm>

#include "AtomicFile.h"
#include "Clipboard.h"
#include "Exception.h"
#include "ExportDialogs.h"
#include "ExportFile.h"
#include "UserNotification.h"
#include "Windows1252.h"

namespace {

constexpr const char* kExportFailed = "Error while making the export!";

void WriteToNewFile(const std::string& fileName, const std::string& text)
{
    // An empty name writes nothing and shows nothing.
    if (fileName.empty())
        return;
    const auto target = ExportFile::WriteNew(fileName, Windows1252::FromUtf8(text));
    if (target)
        ShowMessage("Exported succesfully to: " + *target);
    else
        ShowMessage(kExportFailed);
}

} // namespace

void DataExporter::Export(DataExporter& exporter, Clipboard& clipboard, ExportDialogs& dialogs,
                          const std::string& title, bool allowExtended, bool allowRaw)
{
    const auto destination = dialogs.ChooseDestination(MakeFileName(title), allowExtended, allowRaw);
    // A negative index means no item was chosen.
    if (!destination || destination->index < 0)
        return;
    using enum ExportDestination::Item;
    const int index = destination->index;
    const std::string fileName = index == kClipboard ? std::string() : destination->fileName;

    // An analysis that failed raises its error from the text builders; it
    // is reported here so that it cannot end the program.
    try {
        // Compact and extended texts are both fetched whatever the destination, so a builder error
        // is caught before anything is written.
        const std::string compact = exporter.GetCompactText();
        const std::string extended = exporter.GetExtendedText();
        // Without the extended item the dialog offers three items, so index 2 is then the raw item
        // and reaches the last branch.
        if (index == kClipboard)
            clipboard.SetText(compact);
        else if (index == kCompactFile)
            WriteToNewFile(fileName, compact);
        else if (index == kExtendedFile && allowExtended)
            WriteToNewFile(fileName, extended);
        else
            WriteToNewFile(fileName, exporter.GetRawDataText());
    } catch (const Exception& error) {
        ShowMessage(error.Message());
    }
}

void DataExporter::SaveTextToFile(ExportDialogs& dialogs, const std::string& fileName,
                                  const std::string& text)
{
    const auto chosen = dialogs.ChooseSaveFile(fileName);
    // A cancelled dialog or an empty name returns without a message.
    if (!chosen || chosen->empty())
        return;
    if (!AtomicFile::Replace(*chosen, Windows1252::FromUtf8(text)))
        ShowMessage(kExportFailed);
}

std::string DataExporter::MakeFileName(const std::string& title)
{
    std::string name = title;
    // Each listed character is removed everywhere it appears: "a/b<c>" becomes "abc".
    for (char removed : {'\\', '"', '/', '<', '>'})
        name.erase(std::remove(name.begin(), name.end(), removed), name.end());
    return name;
}
