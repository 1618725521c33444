#include <gtest/gtest.h>

#include <string>

#include "Windows1252.h"

TEST(Windows1252Test, EveryByteSurvivesARoundTrip)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Windows1252::FromUtf8(Windows1252::ToUtf8(all)), all);
}

TEST(Windows1252Test, ConvertsBothWaysAndReplacesWhatTheCodePageLacks)
{
    struct Case {
        std::string utf8;
        std::string bytes;
    };
    const Case cases[] = {
        {"Finland", "Finland"},
        {"J\xC3\xA4rvenp\xC3\xA4\xC3\xA4", "J\xE4rvenp\xE4\xE4"}, // Järvenpää
        {"\xE2\x82\xAC 5", "\x80 5"},                               // euro sign
        {"\xC5\x92\xC5\xB8", "\x8C\x9F"},                           // Œ Ÿ
        {"\xC2\x81", "\x81"},                                       // unassigned byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Windows1252::FromUtf8(c.utf8), c.bytes) << c.utf8;
        EXPECT_EQ(Windows1252::ToUtf8(c.bytes), c.utf8) << c.utf8;
    }
}

TEST(Windows1252Test, UnknownCharactersAndMalformedBytesBecomeQuestionMarks)
{
    struct Case {
        std::string utf8;
        std::string bytes;
    };
    const Case cases[] = {
        {"a\xCE\xA9z", "a?z"},         // Greek omega: one character, one mark
        {"\xF0\x9F\x98\x80!", "?!"},   // outside the basic plane
        {"x\xC3", "x?"},               // cut-off sequence
        {"\xC0\xAF", "??"},            // overlong slash
        {"\xED\xA0\x80", "???"},       // surrogate
        {"\xFF\xC3\xA4", "?\xE4"},     // stray byte before a good character
    };
    for (const Case& c : cases)
        EXPECT_EQ(Windows1252::FromUtf8(c.utf8), c.bytes) << c.bytes;
}

TEST(Windows1252Test, NarrowNoBreakSpacesBecomeNoBreakSpaces)
{
    // Several locales group thousands with these; a '?' in their place
    // would turn an exported number into text.
    struct Case {
        std::string utf8;
        std::string bytes;
    };
    const Case cases[] = {
        {"1\xE2\x80\xAF" "234,57", "1\xA0" "234,57"}, // narrow no-break space
        {"1\xE2\x80\x87" "234,57", "1\xA0" "234,57"}, // figure space
    };
    for (const Case& c : cases)
        EXPECT_EQ(Windows1252::FromUtf8(c.utf8), c.bytes) << c.bytes;
}

TEST(Windows1252Test, CanHoldTellsWhetherStoringLosesACharacter)
{
    EXPECT_TRUE(Windows1252::CanHold(""));
    EXPECT_TRUE(Windows1252::CanHold("Sprint 30 s \xC3\xA9\xE2\x82\xAC")); // é and €
    EXPECT_FALSE(Windows1252::CanHold("\xC5\x81\xC3\xB3" "d\xC5\xBA")); // Łódź
    EXPECT_FALSE(Windows1252::CanHold("\xFF"));                   // not UTF-8
}
