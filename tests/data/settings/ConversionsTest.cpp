/*
 * Tests unit and text conversions. They cover centimetres to feet and inches, the person dialog's
 * own two-way height conversion, kilograms to pounds, half-up rounding, and seconds as clock text.
 * They also cover the country list, which maps stored names to shown names through paired string
 * table entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "CQelConversions.h"
#include "DBLMapper.h"
#include "StringTable.h"
#include "UnitConversions.h"

TEST(ConversionsTest, CentimetresShowAsFeetAndInchesOf2545)
{
    struct Case {
        float cm;
        std::int32_t feet;
        std::int32_t inches;
    };
    const Case cases[] = {
        {175.0f, 5, 9},
        {182.0f, 6, 0}, // 11.5 inches round up to a whole foot
        {0.0f, 0, 0},
        {30.54f, 1, 0},
        {200.0f, 6, 7},
    };
    for (const Case& c : cases) {
        // The -1 starting values show that every case writes both outputs, including the 0 cm
        // case.
        std::int32_t feet = -1, inches = -1;
        CmToFeetAndInches(c.cm, feet, inches);
        EXPECT_EQ(feet, c.feet) << c.cm;
        EXPECT_EQ(inches, c.inches) << c.cm;
    }
}

TEST(ConversionsTest, PersonDialogConvertsBothWaysWithItsOwnInches)
{
    struct Case {
        std::int32_t cm;
        std::int32_t feet;
        std::int32_t inches;
    };
    const CQelConversions conversions;
    // 180 cm shows as 5'11" and 182 cm as 6'0", the same as CmToFeetAndInches gives for those
    // lengths.
    const Case toFeet[] = {{180, 5, 11}, {182, 6, 0}, {175, 5, 9}, {0, 0, 0}};
    for (const Case& c : toFeet) {
        std::int32_t feet = -1, inches = -1;
        conversions.CmToFeetInches(c.cm, feet, inches);
        EXPECT_EQ(feet, c.feet) << c.cm;
        EXPECT_EQ(inches, c.inches) << c.cm;
    }
    // 16'8" is 200 inches, which at 2.54 cm each would be 508 cm. The dialog gives 509, so this
    // case pins the dialog's own factor.
    const Case toCm[] = {{175, 5, 9}, {180, 5, 11}, {0, 0, 0}, {509, 16, 8}};
    for (const Case& c : toCm)
        EXPECT_EQ(conversions.FeetInchesToCm(c.feet, c.inches), c.cm) << c.feet << "' " << c.inches;
}

TEST(ConversionsTest, PoundsHalvesAndClockTexts)
{
    EXPECT_EQ(std::lround(KgToLb(227.0f)), 500);
    // The 1e-12 tolerance shows that 227 kg gives 500 lb almost exactly, not just after rounding.
    EXPECT_NEAR(static_cast<double>(KgToLb(227.0f)), 500.0, 1e-12);
    EXPECT_EQ(KgToLb(0.0f), 0.0L);

    // Halves go toward plus infinity, so 2.5 gives 3 but -2.5 gives -2. Any step past the half, as
    // in -2.5001, rounds away as usual.
    const std::pair<float, std::int32_t> rounding[] = {
        {2.5f, 3}, {-2.5f, -2}, {2.4999f, 2}, {-2.5001f, -3}, {0.0f, 0}, {7.0f, 7}};
    for (const auto& [x, rounded] : rounding)
        EXPECT_EQ(RoundHalfUp(x), rounded) << x;

    // Under an hour the text is m:ss with unpadded minutes. From 3600 s on, the hours take two
    // digits and the minutes stay unpadded, so 3661 gives "01:1:01". The uint32 maximum is 1193046
    // h (4294965600 s) plus 1695 s, which is 28:15.
    const std::pair<std::uint32_t, const char*> clocks[] = {
        {0, "0:00"},       {59, "0:59"},       {60, "1:00"},       {75, "1:15"},
        {3599, "59:59"},   {3600, "01:0:00"},  {3661, "01:1:01"},  {36000, "10:0:00"},
        {4294967295u, "1193046:28:15"}};
    for (const auto& [seconds, text] : clocks)
        EXPECT_EQ(SecondsToTimeText(seconds), text) << seconds;
}

TEST(ConversionsTest, CountryListMapsExactNamesOnly)
{
    const DBLMapper& mapper = DBLMapper::Instance();
    EXPECT_EQ(mapper.GetDisplayName("Finland"), "Finland");
    // Matching is exact and case-sensitive. An unknown or empty name maps to empty text.
    EXPECT_EQ(mapper.GetDisplayName("finland"), "");
    EXPECT_EQ(mapper.GetDisplayName(""), "");
    EXPECT_EQ(mapper.GetStoredName("BritishIndian Ocean Territory"), "BritishIndian Ocean Territory");
    EXPECT_EQ(mapper.GetStoredName("Atlantis"), "");
}

TEST(ConversionsTest, CountryListHolds238PairsInAlphabeticalOrderButTheLast)
{
    const std::vector<std::string>& shown = DBLMapper::Instance().GetDisplayNames();
    ASSERT_EQ(shown.size(), 238u);
    EXPECT_EQ(shown.front(), "Afghanistan");
    EXPECT_EQ(shown[236], "Zimbabwe");
    // The whole list except its last entry is sorted. That last entry sorts before Zimbabwe, so it
    // sits out of order at the end.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end() - 1));
    EXPECT_LT(shown.back(), shown[236]);
    EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [](const std::string& s) { return s.empty(); }));
    // No two neighbouring entries are equal, and since all but the last are sorted, none of those
    // repeat.
    EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end());

    // Each pair in the table: stored name at the odd id, the same shown name after it.
    for (int id = 50001; id < 50476; id += 2)
        EXPECT_EQ(StringTable::Text(id), StringTable::Text(id + 1)) << id;
    // 50476 is the shown half of the last pair, which is the unsorted last entry of the list.
    EXPECT_EQ(StringTable::Text(50476), shown.back());
    // The ids just outside the table range give empty text.
    EXPECT_EQ(StringTable::Text(50000), "");
    EXPECT_EQ(StringTable::Text(50477), "");
}
