#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CQelBout.h"
#include "CQelTest.h"
#include "CaQelDataCtrl.h"

class SqliteStatement;

// The KorvelQVXBouts table; the bouts of a test are found by its ID.
class CQelBoutDataCtrl final : public CaQelDataCtrl<CQelBout> {
public:
    // Creates the table when missing.
    explicit CQelBoutDataCtrl(CaQelDatabase& database);

    // The bout must belong to a test.
    bool Insert(CQelBout& bout) override;
    // Bouts are never changed once stored: does nothing.
    bool Update(CQelBout& bout) override;
    // Deletes every bout of the bout's test.
    bool Delete(CQelBout& bout) override;
    // Deletes the bouts of every stored test of the person.
    bool DeletePersonBouts(std::int32_t personID);
    // Appends the test's stored bouts to it in the order they were stored.
    // A bout stored without brake weight takes it from the test's protocol;
    // one stored without start time takes the test's. A test of the older
    // generation (no bouts, its own log) is presented as one bout; nothing
    // is written. 1, or 0 on failure.
    int LoadTestBouts(CQelTest& test);
    // The same for many tests in one pass over the table: it has no index on
    // TestID, so a pass per test would read every bout of the file each time.
    int LoadTestsBouts(const std::vector<CQelTest*>& tests);
    // LoadTestsBouts for a caller that uses each test's bouts and lets them
    // go while the pass goes on, so that only the tests in its hands hold
    // bouts: ready gets each test as soon as the pass is past its rows (the
    // bouts of a test are stored one after the other), and each test without
    // rows at the end. Rows of a test that turn up after it was handed over
    // are not added to it; the test is put in apart instead, for the caller
    // to read again alone once it is done with it. 1, or 0 on failure (the
    // tests not handed over then have no bouts).
    int StreamTestsBouts(const std::vector<CQelTest*>& tests, const std::function<void(CQelTest&)>& ready,
                         std::vector<CQelTest*>& apart);
    int AddColumnIfMissing(const std::string& column, const std::string& type);
    bool CreateTable();

private:
    static void AppendBout(CQelTest& test, const SqliteStatement& row);
    static void AddOwnLogBout(CQelTest& test);
};
