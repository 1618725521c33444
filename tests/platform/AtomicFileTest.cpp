/*
 * Checks AtomicFile's two writers. CreateNew never overwrites and reports NameTaken, Yes or
 * Failed. Replace either swaps in the whole new content, keeping the permission bits, or keeps the
 * old file and leaves no stray files behind.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "AtomicFile.h"
#include "FileSizeLimit.h"
#include "TempDir.h"

TEST(AtomicFileTest, CreateNewNeverTouchesAnExistingFile)
{
    TempDir dir;
    dir.Write("taken", "old");

    EXPECT_EQ(AtomicFile::CreateNew(dir / "taken", "new"), AtomicFile::Created::NameTaken);
    EXPECT_EQ(AtomicFile::CreateNew(dir / "free", "new"), AtomicFile::Created::Yes);
    EXPECT_EQ(AtomicFile::CreateNew(dir / "missing/free", "new"), AtomicFile::Created::Failed);

    EXPECT_EQ(dir.Read("taken"), "old");
    EXPECT_EQ(dir.Read("free"), "new");
}

TEST(AtomicFileTest, ReplaceSwapsInTheWholeNewFileOrKeepsTheOldOne)
{
    TempDir dir;
    dir.Write("r.xls", "old text");
    ::chmod((dir / "r.xls").c_str(), 0640);

    EXPECT_TRUE(AtomicFile::Replace(dir / "r.xls", "new"));
    EXPECT_EQ(dir.Read("r.xls"), "new");
    struct stat info {};
    ::stat((dir / "r.xls").c_str(), &info);
    // The 0640 mode set before the replace must survive it.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    {
        // While limit lives, writing the 16-byte text is expected to fail in both writers.
        FileSizeLimit limit(4);
        EXPECT_FALSE(AtomicFile::Replace(dir / "r.xls", "longer than four"));
        EXPECT_EQ(AtomicFile::CreateNew(dir / "s.xls", "longer than four"),
                  AtomicFile::Created::Failed);
    }
    EXPECT_FALSE(AtomicFile::Replace(dir / "missing/r.xls", "new"));
    EXPECT_EQ(dir.Read("r.xls"), "new");
    // The failed attempts left no temporary files, and s.xls was never created.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"r.xls"});
}
