#pragma once

class CQelGroup;
class CQelPerson;
class ExportDialogs;
class QWidget;

// Export All of the browser's popup menus: the compact results of every
// test of a group's persons, or of one person, saved as one text file. A
// progress window over the browser shows the tests read and analysed; the
// tests that could not be analysed are named afterwards. The dialogs of the
// save step are the system's unless given (not owned).
namespace AllResultsExport {

void OfGroup(CQelGroup& group, QWidget& browser, ExportDialogs* dialogs);
void OfPerson(CQelPerson& person, QWidget& browser, ExportDialogs* dialogs);

} // namespace AllResultsExport
