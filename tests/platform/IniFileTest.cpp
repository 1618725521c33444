/*
 * Tests how IniFile reads values. Integers must be whole decimal or 0x-hex numbers within 32 bits,
 * or the default comes back. Texts are converted from the file's single-byte encoding and cut at
 * 2047 characters. A cut value must read the same after it is written back and reloaded.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "IniFile.h"
#include "TempDir.h"

namespace {

// An IniFile loaded from `text` written to a fresh file.
class LoadedIni {
public:
    // ini is built from dir's path in the initialiser list; this works only because dir is
    // declared first and is therefore constructed first.
    explicit LoadedIni(const std::string& text) : ini(dir / "x.ini")
    {
        dir.Write("x.ini", text);
        EXPECT_TRUE(ini.Load());
    }

    TempDir dir;
    IniFile ini;
};

} // namespace

TEST(IniFileTest, IntegersMustBeWholeDecimalOrHexNumbers)
{
    // Hex is read as a 32-bit pattern, so 0XFFFFFFFF gives -1, while 0x100000000 needs 33 bits and
    // falls back to 99. 2147483648 is one past INT32_MAX and gives 99 too.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"42", 42},           {" -7 ", -7},         {"+5", 5},
        {"0x1F", 31},         {"0XFFFFFFFF", -1},   {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", 99},   {"0x100000000", 99},  {"12abc", 99},
        {"0x", 99},           {"", 99},             {"1.0", 99},
        {"--1", 99},          {"0x-1", 99},
    };
    for (const auto& [text, value] : cases) {
        LoadedIni file(std::string("[S]\nk=") + text + "\n");
        EXPECT_EQ(file.ini.ReadInteger("S", "k", 99), value) << '"' << text << '"';
    }
}

TEST(IniFileTest, TextsAreWindows1252InTheFileAndCutAt2047Characters)
{
    LoadedIni file("[S]\nname=M\xFCller\nlong=" + std::string(2047, 'a') + "\xE9\n");
    // Section and key match regardless of case, and the single file byte comes back as a two-byte
    // sequence.
    EXPECT_EQ(file.ini.ReadString("s", "NAME", ""), "M\xC3\xBCller");
    // The 2048th character is dropped.
    EXPECT_EQ(file.ini.ReadString("S", "long", ""), std::string(2047, 'a'));
    EXPECT_EQ(file.ini.ReadString("S", "missing", "fallback"), "fallback");
}

TEST(IniFileTest, ACutValueReadsTheSameAfterItWasSaved)
{
    const std::string kept = std::string(2040, 'a') + " b";
    // kept is 2042 characters. The cut at 2047 lands after the five whitespace characters " \t \t
    // " and drops "c", and the trailing whitespace is then trimmed, leaving kept.
    LoadedIni file("[S]\nlong=" + kept + " \t \t c\n");
    ASSERT_EQ(file.ini.ReadString("S", "long", ""), kept);

    file.ini.WriteString("S", "long", kept);
    ASSERT_TRUE(file.ini.Save());
    IniFile reloaded(file.dir / "x.ini");
    ASSERT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.ReadString("S", "long", ""), kept);
}
