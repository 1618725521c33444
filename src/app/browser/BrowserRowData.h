#pragma once

#include <string>

class CQelGroup;
class CQelPerson;
class CQelTest;

// The browser list's four views.
enum class BrowserView { Database = 0, Group = 1, Person = 2, Container = -1 };

// One row of the browser list. Rows refer to the data manager's records and
// live only until the view is shown anew, which every change of the records
// under them does.
struct BrowserRowData {
    static constexpr int kGroup = 0;
    static constexpr int kPerson = 1;
    static constexpr int kTest = 2;
    static constexpr int kHeader = 8;

    int kind = kHeader;
    CQelGroup* group = nullptr;
    CQelPerson* person = nullptr;
    CQelTest* test = nullptr;
    // Group rows: the name; person rows: last and first name; header rows:
    // "Tests - n"; test rows: empty.
    std::string text;

    bool IsGroup() const { return kind == kGroup; }
    bool IsPerson() const { return kind == kPerson; }
    // Kinds 2 to 7 stand for tests, 8 and above for headers.
    bool IsTest() const { return kind >= kTest && kind < kHeader; }
    bool IsHeader() const { return kind >= kHeader; }
};

// The texts and order of the browser's rows.
namespace BrowserRows {

// LastName + " " + FirstName.
std::string PersonText(const CQelPerson& person);
// "Tests - n".
std::string HeaderText(int tests);

// The text of a cell; empty for every other combination and when the text
// cannot be built.
std::string CellText(BrowserView view, const BrowserRowData& row, int column);
// The four column captions of a view.
const char* ColumnCaption(BrowserView view, int column);

// The order of two rows for a sort by `column`: negative, 0 or positive.
// Database and group views: column 0 by text, column 3 by Created; person and
// container views: column 0 by the tests' Created, column 3 by Supervisor;
// the other columns tie. Ties fall back to the row texts. Equal dates are
// equal, so the order is a proper one for any sort.
int Compare(BrowserView view, int column, const BrowserRowData& a, const BrowserRowData& b);

// Case-insensitive in the letters A to Z only; other characters by code.
int CompareText(const std::string& a, const std::string& b);

} // namespace BrowserRows
