#pragma once

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

#include "CQelDatabase_SQLite.h"
#include "NotificationRecorder.h"
#include "SqliteTestFile.h"

// A working connection on a fresh file, a second connection for looking at
// what was stored, and a recorder for the messages shown on the way.
class DataCtrlFixture : public ::testing::Test {
protected:
    DataCtrlFixture()
    {
        database.SetBusyRetryLimit(20);
        EXPECT_TRUE(database.Open(file.PathText()));
    }

    // Reconnects, as the program does on every reload.
    void Reopen() { ASSERT_TRUE(database.Open(file.PathText())); }

    // Makes the working connection unable to write, as a read-only file would.
    void MakeReadOnly() { sqlite3_exec(database.GetHandle(), "PRAGMA query_only = 1", nullptr, nullptr, nullptr); }

    static int TempTriggers(CaQelDatabase& db)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db.GetHandle(), "SELECT COUNT(*) FROM sqlite_temp_master WHERE type = 'trigger'", -1,
                           &statement, nullptr);
        sqlite3_step(statement);
        const int count = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
        return count;
    }

    NotificationRecorder recorder;
    SqliteTestFile file;
    CQelDatabase_SQLite database{"Qel Database v.3.0"};
};
