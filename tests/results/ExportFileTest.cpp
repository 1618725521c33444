/*
 * Checks ExportFile::WriteNew, which writes text under the chosen path or, when that path is
 * taken, under the first free numbered name. It returns the path it used, or nothing on failure.
 * The cases pin down where the number goes and that existing files are never overwritten.
 */
#include <gtest/gtest.h>

#include "ExportFile.h"
#include "FileSizeLimit.h"
#include "TempDir.h"

TEST(ExportFileTest, NewFileTakesTheFirstFreeNumberAndNeverReplaces)
{
    struct Case {
        std::vector<std::string> existing;
        std::string chosen;
        std::string written;
    };
    // A gap is filled first, so r (1) comes before r (3). When the name has no .xls, the whole
    // name is the stem and .xls is appended after the number.
    const Case cases[] = {
        {{}, "r.xls", "r.xls"},
        {{"r.xls"}, "r.xls", "r (1).xls"},
        {{"r.xls", "r (1).xls"}, "r.xls", "r (2).xls"},
        {{"r.xls", "r (2).xls"}, "r.xls", "r (1).xls"},
        {{"r.txt"}, "r.txt", "r.txt (1).xls"},
        {{"a.xls.xls"}, "a.xls.xls", "a (1).xls"},   // the stem ends at the first ".xls"
        {{"R.XLS"}, "R.XLS", "R.XLS (1).xls"},       // the search is case-sensitive
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (const std::string& name : c.existing)
            dir.Write(name, "old");
        const auto written = ExportFile::WriteNew((dir / c.chosen).string(), "new\n");
        ASSERT_TRUE(written) << c.chosen;
        EXPECT_EQ(*written, (dir / c.written).string());
        EXPECT_EQ(dir.Read(c.written), "new\n");
        for (const std::string& name : c.existing)
            EXPECT_EQ(dir.Read(name), "old") << name;
    }
}

TEST(ExportFileTest, ANumberedNameStaysInTheChosenFolder)
{
    TempDir dir;
    // The folder name contains .xls, but the number goes into the file name only, so no file lands
    // beside the folder.
    std::filesystem::create_directory(dir / "x.xls-old");
    dir.Write("x.xls-old/r", "old");

    const auto written = ExportFile::WriteNew((dir / "x.xls-old/r").string(), "new");

    ASSERT_TRUE(written);
    EXPECT_EQ(*written, (dir / "x.xls-old/r (1).xls").string());
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"x.xls-old"});
}

TEST(ExportFileTest, AFailedWriteLeavesNoFileBehind)
{
    TempDir dir;
    EXPECT_FALSE(ExportFile::WriteNew((dir / "missing/r.xls").string(), "text"));
    {
        // With this size limit in scope the longer text cannot be written, and the failed write
        // must leave no partial file.
        FileSizeLimit limit(4);
        EXPECT_FALSE(ExportFile::WriteNew((dir / "r.xls").string(), "longer than four"));
    }
    EXPECT_TRUE(dir.Names().empty());
}
