// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmountFormat.h"
#include "Cp950.h"
#include "IntegerText.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace {

// Checks the text side of numbers in both directions: digits grouped, counts, amounts and cents
// shown, amounts read back, and the Cp950 bytes of a text counted. Where a test walks a table of
// inputs and expected results, a failure names the row. Formatter and parser meet in the round
// trip, where what FormatAmount writes must be valid input for ParseAmount.
TEST(CommaGroup, InsertsACommaEveryThreeDigitsFromTheRight)
{
    const std::pair<const char*, const char*> cases[] = {
        { "", "" },
        { "7", "7" },
        { "123", "123" },
        { "1234", "1,234" },
        { "123456", "123,456" },
        { "1234567", "1,234,567" },
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(CommaGroup(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(CountText, GroupsTheDigitsOfAnyCountSignIncluded)
{
    // The smallest long long has no positive counterpart in its type, so grouping that first
    // negated the number would overflow on the last row.
    const std::pair<long long, const char*> cases[] = {
        { 0, "0" },
        { 999, "999" },
        { 1000, "1,000" },
        { 593775, "593,775" },
        { -1234, "-1,234" },
        { std::numeric_limits<long long>::max(), "9,223,372,036,854,775,807" },
        { std::numeric_limits<long long>::min(), "-9,223,372,036,854,775,808" },
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(CountText(in), QString::fromLatin1(out)) << in;
}

TEST(FormatAmount, FollowsTheTableOfExamples)
{
    // Decimals come as none or two, going by the rounded value: 2.5 gives 2.50, while 3.004 rounds
    // to a whole number and gives 3. Likewise 99.995 becomes 100, and -0.00005 becomes 0 without a
    // sign.
    const std::pair<double, const char*> cases[] = {
        { 0, "0" },
        { 999, "999" },
        { 1000, "1,000" },
        { 1234567, "1,234,567" },
        { -1234, "-1,234" },
        { 2147483647, "2,147,483,647" },
        { -2147483648.0, "-2,147,483,648" },
        { 2.5, "2.50" },
        { 1234.5, "1,234.50" },
        { 3.05, "3.05" },
        { 12.345, "12.35" },
        { 3.004, "3" },
        { 0.999, "1" },
        { 99.995, "100" },
        { 0.00005, "0" },
        { -0.00005, "0" },
        { 1e14, "100,000,000,000,000" },
        { -1e14, "-100,000,000,000,000" },
        { 2e14, "NAN" },
        { -2e14, "NAN" },
        // products of 32-bit dividends and large counts stay exact
        { 2147483647.0 * 1000, "2,147,483,647,000" },
    };
    for (auto [x, text] : cases)
        EXPECT_EQ(FormatAmount(x), QString::fromLatin1(text)) << x;
}

// Cents exactly, with the decimals they have, however large the sum.
TEST(FormatCents, ShowsTheDecimalsAnAmountHasAndNoMore)
{
    __extension__ using Sum = __int128;
    // Flipping all bits of the lone top bit gives the largest 128-bit value, 2^127 - 1, which no
    // integer literal can spell; the smallest is then -most - 1.
    const Sum most = ~(Sum(1) << 127);
    // Unlike in FormatAmount, trailing zeros go: 30 cents are 0.3, not 0.30. The cast to Sum comes
    // before the multiplication, as (10^16 + 1) × 1,000 is past what a signed 64-bit number holds.
    const std::pair<Sum, const char*> cases[] = {
        { 0, "0" },
        { 1, "0.01" },
        { 30, "0.3" },
        { -30, "-0.3" },
        { 64'000, "640" },
        { 31'988'250, "319,882.5" },
        { 123'405, "1,234.05" },
        { 800'000'000, "8,000,000" },
        { -123'456'789, "-1,234,567.89" },
        { 214'748'364'700, "2,147,483,647" },
        // Where FormatAmount says NAN (past 10^14 units), and far beyond.
        { Sum(10'000'000'000'000'001) * 1'000, "100,000,000,000,000,010" },
        { Sum(std::numeric_limits<std::int64_t>::max()), "92,233,720,368,547,758.07" },
        { most, "1,701,411,834,604,692,317,316,873,037,158,841,057.27" },
        { -most - 1, "-1,701,411,834,604,692,317,316,873,037,158,841,057.28" },
    };
    for (auto [cents, text] : cases)
        EXPECT_EQ(FormatCents(cents), QString::fromLatin1(text)) << text;
}

TEST(ParseAmount, IgnoresCommasAndTreatsEmptyAsZero)
{
    // Commas are dropped wherever they stand, with no check of the grouping, so 1,2,3 reads as
    // 123.
    const std::pair<const char*, int> cases[] = {
        { "", 0 },
        { "1,234,567", 1234567 },
        { "-1,234", -1234 },
        { "1,2,3", 123 },
        { "1,000,000", 1000000 },
        { "2,147,483,647", 2147483647 },
        { "-2147483648", std::numeric_limits<std::int32_t>::min() },
    };
    for (auto [text, value] : cases)
        EXPECT_EQ(ParseAmount(QString::fromLatin1(text)), value) << text;
}

TEST(ParseAmount, RefusesWhatIsNotAWholeThirtyTwoBitNumberNamingTheText)
{
    // A lone comma is refused although the empty text is zero: the empty case goes by the text as
    // given, before commas are dropped. The message quotes what is left afterwards, so
    // 2,147,483,648 is named as 2147483648.
    const std::pair<const char*, const char*> cases[] = {
        { ",", "'' is not a valid integer value" },
        { "1.5", "'1.5' is not a valid integer value" },
        { "12a", "'12a' is not a valid integer value" },
        { "12 ", "'12 ' is not a valid integer value" },
        { "2,147,483,648", "'2147483648' is not a valid integer value" },
        { "-2147483649", "'-2147483649' is not a valid integer value" },
        { "-", "'-' is not a valid integer value" },
    };
    for (auto [text, message] : cases) {
        try {
            ParseAmount(QString::fromLatin1(text));
            // Reached only when nothing was thrown; it does not end the test, so the remaining
            // rows still run.
            ADD_FAILURE() << "accepted " << text;
        } catch (const InvalidIntegerError& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

TEST(ParseAmount, ReadsBackEveryFormattedThirtyTwoBitNumber)
{
    std::mt19937 random(20261216);
    std::uniform_int_distribution<std::int32_t> any(std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max());
    std::vector<std::int32_t> values { 0,
                                       1,
                                       -1,
                                       999,
                                       1000,
                                       -1000,
                                       std::numeric_limits<std::int32_t>::max(),
                                       std::numeric_limits<std::int32_t>::min() };
    for (int i = 0; i < 2000; ++i)
        values.push_back(any(random));
    // A double holds each 32-bit integer exactly, so the way through FormatAmount loses nothing.
    // ASSERT stops at the first mismatch instead of printing up to 2,008 of them.
    for (std::int32_t v : values)
        ASSERT_EQ(ParseAmount(FormatAmount(v)), v);
}

TEST(IntegerText, AcceptsLeadingBlanksAndASignOnly)
{
    EXPECT_EQ(tryToInt(QStringLiteral("  42")), 42);
    EXPECT_EQ(tryToInt(QStringLiteral("+7")), 7);
    EXPECT_EQ(tryToInt(QStringLiteral("-0")), 0);
    for (const char* bad : { "", " ", "42 ", "4 2", "0x10", "1e3", "１２" })
        EXPECT_FALSE(tryToInt(QString::fromUtf8(bad))) << bad;
}

TEST(Cp950, CountsTwoBytesPerChineseCharacterAndOnePerAscii)
{
    EXPECT_EQ(cp950ByteLength(QString()), 0);
    EXPECT_EQ(cp950ByteLength(QStringLiteral("abc")), 3);
    EXPECT_EQ(cp950ByteLength(QStringLiteral("關閉系統?")), 9);
    // Four Chinese characters make 8 bytes; two blanks, the digit and the question mark add 4.
    EXPECT_EQ(cp950ByteLength(QStringLiteral("刪除第 3 注?")), 12);
}

} // namespace
