/*
 * Gives each browser row its cell texts and sort order for the view it is shown in. The same row
 * reads different fields per view: groups in the database view, persons in the group view, tests
 * under a header in the person and container views. CellText wraps the record reads so that a
 * thrown std::exception yields an empty cell. Compare orders rows by a key for each column, with a
 * case-insensitive text tie-break.
 */
#include "BrowserRowData.h"

#include <exception>

#include "CQelGroup.h"
#include "CQelPerson.h"
#include "CQelProtocol.h"
#include "CQelTest.h"
#include "DateTime.h"
#include "StringTable.h"

namespace BrowserRows {
namespace {

constexpr const char* kCreatedPattern = "dd.mm.yyyy  hh:nn:ss";
constexpr int kAnaerobicText = 7054;

unsigned char Fold(char c)
{
    // Only ASCII a to z are folded; every other byte, including non-ASCII ones, compares by its
    // raw value.
    const auto u = static_cast<unsigned char>(c);
    return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

double CreatedOf(BrowserView view, const BrowserRowData& row)
{
    // The view decides which pointer holds the date; a missing record counts as day 0.
    if (view == BrowserView::Database)
        return row.group != nullptr ? row.group->GetCreated() : 0.0;
    if (view == BrowserView::Group)
        return row.person != nullptr ? row.person->GetCreated() : 0.0;
    return row.test != nullptr ? row.test->GetCreated() : 0.0;
}

int CompareNumbers(double a, double b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

std::string Created(double dayCount)
{
    return ShownDateTime(kCreatedPattern, dayCount);
}

std::string TestCell(const CQelTest& test, int column)
{
    switch (column) {
    case 0:
        return Created(test.GetCreated());
    case 1:
        return PersonText(test.RequirePerson());
    case 2:
        // A test without a protocol shows a fixed entry from the string table.
        return test.GetProtocol() != nullptr ? test.GetProtocol()->GetName() : StringTable::Text(kAnaerobicText);
    case 3:
        return test.GetSupervisor();
    default:
        return {};
    }
}

std::string CellOrThrow(BrowserView view, const BrowserRowData& row, int column)
{
    const bool testView = view == BrowserView::Person || view == BrowserView::Container;
    // Headers show their text only in the first column of the test views.
    if (row.IsHeader())
        return testView && column == 0 ? row.text : std::string();
    if (view == BrowserView::Database && row.IsGroup() && row.group != nullptr) {
        const char* fixed[] = {nullptr, "Database", "Group"};
        if (column == 0)
            return row.group->GetName();
        if (column == 3)
            return Created(row.group->GetCreated());
        // Columns 1 and 2 of a group are fixed words. Column 0 is handled above, so the null slot
        // is never returned.
        return column > 0 && column < 3 ? fixed[column] : "";
    }
    if (view == BrowserView::Group && row.IsPerson() && row.person != nullptr) {
        switch (column) {
        case 0:
            return PersonText(*row.person);
        case 1:
            return row.person->RequireGroup().GetName();
        case 2:
            return "Person";
        case 3:
            return Created(row.person->GetCreated());
        default:
            return {};
        }
    }
    if (testView && row.IsTest() && row.test != nullptr)
        return TestCell(*row.test, column);
    return {};
}

} // namespace

std::string PersonText(const CQelPerson& person)
{
    return person.GetLastName() + " " + person.GetFirstName();
}

std::string HeaderText(int tests)
{
    return "Tests - " + std::to_string(tests);
}

std::string CellText(BrowserView view, const BrowserRowData& row, int column)
{
    try {
        return CellOrThrow(view, row, column);
    } catch (const std::exception&) {
        // A std::exception from a record read gives an empty cell.
        return {};
    }
}

const char* ColumnCaption(BrowserView view, int column)
{
    static const char* const kRecordColumns[] = {"Name", "Owner", "Type", "Created"};
    static const char* const kTestColumns[] = {"Created", "Owner", "Protocol", "Supervisor"};
    if (column < 0 || column > 3)
        return "";
    const bool testView = view == BrowserView::Person || view == BrowserView::Container;
    return testView ? kTestColumns[column] : kRecordColumns[column];
}

int CompareText(const std::string& a, const std::string& b)
{
    // The shared prefix is compared case-insensitively, then the shorter string comes first. "abc"
    // against "ABCD" gives -1; "Abc" against "aBC" gives 0.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = Fold(a[i]);
        const unsigned char y = Fold(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (b.size() < a.size() ? 1 : 0);
}

int Compare(BrowserView view, int column, const BrowserRowData& a, const BrowserRowData& b)
{
    int result = 0;
    if (column == 0) {
        // In the test views the first column shows the creation date, so it is compared as a
        // number rather than as formatted text.
        if (view == BrowserView::Person || view == BrowserView::Container)
            result = CompareNumbers(CreatedOf(view, a), CreatedOf(view, b));
        else
            result = CompareText(a.text, b.text);
    } else if (column == 3) {
        if (view == BrowserView::Person || view == BrowserView::Container) {
            const std::string none;
            result = CompareText(a.test != nullptr ? a.test->GetSupervisor() : none,
                                 b.test != nullptr ? b.test->GetSupervisor() : none);
        } else {
            result = CompareNumbers(CreatedOf(view, a), CreatedOf(view, b));
        }
    }
    // Columns 1 and 2 have no key of their own and fall through to this text comparison. Test rows
    // have empty text, so their ties stay equal and the stable sort keeps their order.
    return result != 0 ? result : CompareText(a.text, b.text);
}

} // namespace BrowserRows
