/*
 * Tests SqliteStatement and SqliteTransaction on a raw sqlite3 handle, along with the identifier
 * helpers QuoteIdentifier and IsPlainIdentifier. The fixture creates table T through the test
 * file's own connection, then opens a second raw handle for the code under test and closes it in
 * TearDown. A statement binds values to its placeholders in call order and runs them with Execute
 * or NextRow. A failed prepare or bind leaves it not ready, so nothing runs. Prepare failures
 * become notices, which the recorder captures, unless Silent is passed.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdint>
#include <limits>

#include "NotificationRecorder.h"
#include "SqliteStatement.h"
#include "SqliteTestFile.h"
#include "SqliteTransaction.h"

namespace {

using Prepare = SqliteStatement::OnPrepareFailure;

// A raw connection on the test file, as the table code gets one.
class SqliteStatementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file.Exec("CREATE TABLE T (ID integer, Name text, Value double, Data blob);");
        ASSERT_EQ(sqlite3_open(file.PathText().c_str(), &db), SQLITE_OK);
    }
    void TearDown() override { sqlite3_close_v2(db); }

    SqliteTestFile file;
    sqlite3* db = nullptr;
    NotificationRecorder recorder;
};

TEST_F(SqliteStatementTest, StoresTextsAsWindows1252AndReadsThemBackAsUtf8)
{
    SqliteStatement insert(db, "INSERT INTO T (ID, Name, Value, Data) VALUES (?, ?, ?, ?)");
    // Binds fill the placeholders in call order: 7 goes to ID, the text to Name, the double to
    // Value and the two bytes to Data.
    ASSERT_TRUE(insert.BindInt(7).BindText("M\u00fcller \u20ac").BindDouble(41337.375).BindBlob({1, 2}).Execute());

    // The stored bytes are read as hex through the test file's own connection, apart from the
    // statement's conversion, then read back through the statement as UTF-8.
    EXPECT_EQ(file.QueryText("SELECT hex(Name) FROM T"), "4DFC6C6C65722080");
    SqliteStatement select(db, "SELECT * FROM T");
    ASSERT_TRUE(select.NextRow());
    EXPECT_EQ(select.ColumnInt(0), 7);
    EXPECT_EQ(select.ColumnText(1), "M\u00fcller \u20ac");
    // 41337.375 is exactly representable in binary, so exact equality holds.
    EXPECT_EQ(select.ColumnDouble(2), 41337.375);
    EXPECT_EQ(select.ColumnBlob(3), (std::vector<unsigned char>{1, 2}));
    EXPECT_FALSE(select.NextRow());
    // After the last row NextRow returns false and Done reports that the statement ran to its end.
    EXPECT_TRUE(select.Done());
}

TEST_F(SqliteStatementTest, EmptyBlobIsStoredAsBlobAndNullReadsAsNothing)
{
    // An empty vector is bound as a zero-length blob, not as NULL, as typeof shows.
    ASSERT_TRUE(SqliteStatement(db, "INSERT INTO T (Data) VALUES (?)").BindBlob({}).Execute());
    EXPECT_EQ(file.QueryText("SELECT typeof(Data) FROM T"), "blob");

    SqliteStatement select(db, "SELECT Name, Data FROM T");
    ASSERT_TRUE(select.NextRow());
    EXPECT_TRUE(select.ColumnIsNull(0));
    // A NULL text column reads as an empty string; only ColumnIsNull tells it apart from stored
    // empty text.
    EXPECT_EQ(select.ColumnText(0), "");
    EXPECT_TRUE(select.ColumnBlob(1).empty());
}

TEST_F(SqliteStatementTest, IntegersBeyond32BitsAreClamped)
{
    // 1e12 is a real, and 4294967297 is 2^32 + 1, which would wrap to 1 if cut to 32 bits. The
    // expected values show both are clamped to the int32 limits, while 2500.9 is truncated to
    // 2500, not rounded.
    SqliteStatement select(db, "SELECT 1e12, -1e12, 4294967297, 2500.9");
    ASSERT_TRUE(select.NextRow());
    EXPECT_EQ(select.ColumnInt(0), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(select.ColumnInt(1), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(select.ColumnInt(2), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(select.ColumnInt(3), 2500);
}

TEST_F(SqliteStatementTest, PrepareFailureShowsTheEngineTextUnlessSilent)
{
    // A failed prepare makes NextRow and Execute return false and produces exactly one notice,
    // with the engine's message and an empty caption.
    SqliteStatement shown(db, "SELECT * FROM Missing");
    EXPECT_FALSE(shown.IsPrepared());
    EXPECT_FALSE(shown.NextRow());
    EXPECT_FALSE(shown.Execute());
    ASSERT_EQ(recorder.Notices().size(), 1u);
    EXPECT_EQ(recorder.Notices()[0].text, "no such table: Missing");
    EXPECT_EQ(recorder.Notices()[0].caption, "");

    recorder.Clear();
    SqliteStatement silent(db, "SELECT * FROM Missing", Prepare::Silent);
    // With Silent the engine's text is still kept for ErrorText but no notice is given; a null
    // handle only makes Execute fail.
    EXPECT_EQ(silent.ErrorText(), "no such table: Missing");
    SqliteStatement noHandle(nullptr, "SELECT 1", Prepare::Silent);
    EXPECT_FALSE(noHandle.Execute());
    EXPECT_TRUE(recorder.Notices().empty());
}

TEST_F(SqliteStatementTest, FailedBindRunsNothing)
{
    SqliteStatement insert(db, "INSERT INTO T (ID) VALUES (?)");
    // The second value targets placeholder 2 of a statement with one, so the statement stops being
    // ready and the valid first value is never written.
    insert.BindInt(1).BindInt(2); // one value too many
    EXPECT_FALSE(insert.IsReady());
    EXPECT_FALSE(insert.Execute());
    EXPECT_EQ(insert.ErrorText(), "column index out of range");
    EXPECT_EQ(file.QueryInt("SELECT COUNT(*) FROM T"), 0);
}

TEST_F(SqliteStatementTest, WriteThatTheEngineRefusesReportsFailure)
{
    sqlite3* readOnly = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.PathText().c_str(), &readOnly, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    {
        // On a read-only handle the insert prepares, but running it fails, and Result keeps the
        // engine's code.
        SqliteStatement insert(readOnly, "INSERT INTO T (ID) VALUES (?)");
        EXPECT_FALSE(insert.BindInt(1).Execute());
        EXPECT_EQ(insert.Result(), SQLITE_READONLY);
        EXPECT_EQ(insert.ErrorText(), "attempt to write a readonly database");
    }
    // The block ends the statement before its handle is closed.
    sqlite3_close_v2(readOnly);
}

TEST_F(SqliteStatementTest, TransactionRollsBackUnlessCommittedAndNestsAsSavepoint)
{
    // Each transaction started while another is open acts as a savepoint. An inner one left
    // without Commit undoes only its own insert (2). The committed inner one (3) stands with the
    // outer commit, and a transaction dropped without Commit undoes its insert (4), leaving "1,3".
    auto insert = [&](int id) { return SqliteStatement(db, "INSERT INTO T (ID) VALUES (?)").BindInt(id).Execute(); };
    {
        SqliteTransaction outer(db);
        ASSERT_TRUE(outer.IsActive());
        ASSERT_TRUE(insert(1));
        {
            SqliteTransaction inner(db);
            ASSERT_TRUE(inner.IsActive());
            ASSERT_TRUE(insert(2));
        } // inner rolled back only
        {
            SqliteTransaction inner(db);
            ASSERT_TRUE(insert(3));
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_TRUE(outer.Commit());
    }
    {
        SqliteTransaction abandoned(db);
        ASSERT_TRUE(insert(4));
    }
    EXPECT_EQ(file.QueryText("SELECT group_concat(ID) FROM T"), "1,3");
    EXPECT_FALSE(SqliteTransaction(nullptr).IsActive());
}

TEST(SqlIdentifierTest, QuotesAndChecksNames)
{
    // Names are wrapped in double quotes and embedded quotes are doubled, so a"b becomes "a""b".
    // IsPlainIdentifier rejects empty names, a leading digit, spaces, semicolons, quotes and
    // non-ASCII letters.
    EXPECT_EQ(QuoteIdentifier("Groups"), "\"Groups\"");
    EXPECT_EQ(QuoteIdentifier("a\"b"), "\"a\"\"b\"");
    for (const char* name : {"sync", "_a1", "Temp_DB"})
        EXPECT_TRUE(IsPlainIdentifier(name)) << name;
    for (const char* name : {"", "1a", "a b", "x;DROP", "a\"", "\u00e4"})
        EXPECT_FALSE(IsPlainIdentifier(name)) << name;
}

} // namespace
