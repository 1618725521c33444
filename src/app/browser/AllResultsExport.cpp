/*
 * Gathers every test of the given persons and runs ExportAllResults over them under a wait cursor
 * and a window-modal progress dialog. The resulting text is saved through the given export dialogs
 * or, when none are given, through the Qt ones. Tests the analysis skipped are then listed to the
 * user, each by person and creation time. OfGroup and OfPerson only build the person list and the
 * file name.
 */
#include "AllResultsExport.h"

#include <QProgressDialog>

#include <string>
#include <vector>

#include "AllResults.h"
#include "BrowserRowData.h"
#include "CQelBDataManager.h"
#include "DataExporter.h"
#include "DateTime.h"
#include "QtExportDialogs.h"
#include "Settings.h"
#include "UserNotification.h"
#include "WaitCursor.h"

namespace {

std::string TestName(const CQelTest& test)
{
    // A test without a person is named by its date and time alone.
    std::string name = test.GetPerson() != nullptr ? BrowserRows::PersonText(*test.GetPerson()) + ", " : "";
    return name + ShownDateTime(DateTimeText, test.GetCreated());
}

void Export(const std::vector<CQelPerson*>& persons, const std::string& fileName, QWidget& browser,
            ExportDialogs* dialogs)
{
    CQelBDataManager& manager = CQelBDataManager::Instance();
    const bool metric = Settings::Instance().GetSI() == 1;
    std::vector<CQelTest*> tests;
    for (CQelPerson* person : persons) {
        for (CQelTest& test : manager.GetTests(*person))
            tests.push_back(&test);
    }
    AllResults results;
    {
        const WaitCursor wait;
        // A null cancel text leaves the dialog without a cancel button, and the range is the
        // number of tests, so each progress value is a count of tests done.
        QProgressDialog progress(QStringLiteral("Exporting results..."), QString(), 0, static_cast<int>(tests.size()),
                                 &browser);
        progress.setWindowModality(Qt::WindowModal);
        // The dialog appears only when the export runs longer than a second.
        progress.setMinimumDuration(1000);
        progress.setValue(0);
        results = ExportAllResults(manager, tests, metric, [&progress](std::size_t done, std::size_t) {
            progress.setValue(static_cast<int>(done));
        });
        // Set to the maximum so the dialog finishes even if the callback never reported the last
        // test.
        progress.setValue(static_cast<int>(tests.size()));
    }
    if (dialogs != nullptr) {
        DataExporter::SaveTextToFile(*dialogs, DataExporter::MakeFileName(fileName), results.text);
    } else {
        QtExportDialogs systemDialogs;
        DataExporter::SaveTextToFile(systemDialogs, DataExporter::MakeFileName(fileName), results.text);
    }
    if (!results.skipped.empty()) {
        std::string message = "These tests could not be analysed and are not in the export:";
        for (const CQelTest* test : results.skipped)
            message += '\n' + TestName(*test);
        ShowMessage(message);
    }
}

} // namespace

namespace AllResultsExport {

void OfGroup(CQelGroup& group, QWidget& browser, ExportDialogs* dialogs)
{
    std::vector<CQelPerson*> persons;
    for (CQelPerson& person : group.GetPersons())
        persons.push_back(&person);
    Export(persons, group.GetName() + " Group's Results", browser, dialogs);
}

void OfPerson(CQelPerson& person, QWidget& browser, ExportDialogs* dialogs)
{
    Export({&person}, person.GetFirstName() + " " + person.GetLastName() + " Person's Results", browser, dialogs);
}

} // namespace AllResultsExport
