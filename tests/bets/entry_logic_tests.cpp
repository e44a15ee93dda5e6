// SPDX-License-Identifier: GPL-3.0-or-later
// Multiple and banker entries, linked without Qt Widgets: counting and
// making their bets, the size limits, the picker's rules for picking them,
// and what the wheels guarantee.
#include "Combinations.h"
#include "NumberPicker.h"
#include "RecordBuilders.h"
#include "WheelGuarantee.h"
#include "Wheels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <limits>
#include <numeric>
#include <ostream>
#include <set>
#include <string>

// GoogleTest finds this by argument-dependent lookup, so it must stay in the global namespace with
// QString rather than in the unnamed one below. toStdString gives UTF-8, which lets a failed
// comparison of Chinese captions print as readable text.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

using Bets = std::vector<MarkRecord>;
using Numbers = std::vector<int>;

// Both ends are included, so range(3, 9) holds seven numbers. last must not be more than one below
// first: a negative length cast to size_t would ask for an enormous vector.
Numbers range(int first, int last)
{
    Numbers v(static_cast<std::size_t>(last - first + 1));
    std::iota(v.begin(), v.end(), first);
    return v;
}

// Every bet six different numbers ascending, the bets strictly ascending in
// lexicographic order (so none repeats), and each holding `mustHold`.
void expectValidLexicographicBets(const Bets& bets, const Numbers& mustHold = {})
{
    // An ASSERT here leaves only this helper, and the calling test carries on. An empty list
    // passes without a check, which is why callers compare the number of bets as well.
    for (std::size_t i = 0; i < bets.size(); ++i) {
        const auto n = numbersOf(bets[i]);
        // is_sorted alone accepts equal neighbours; adjacent_find rules those out, so together
        // they demand strictly ascending numbers.
        ASSERT_TRUE(std::is_sorted(n.begin(), n.end()) && std::adjacent_find(n.begin(), n.end()) == n.end())
            << "bet " << i;
        for (int m : mustHold)
            ASSERT_TRUE(std::find(n.begin(), n.end(), m) != n.end()) << "bet " << i << " lacks " << m;
        if (i > 0) {
            // Comparing neighbours is enough: if each bet is strictly greater than the one before,
            // no two bets anywhere in the list can be equal.
            ASSERT_LT(numbersOf(bets[i - 1]), n) << "bets " << i - 1 << " and " << i;
        }
    }
}

// ---- counting --------------------------------------------------------------

TEST(EntryCount, BinomialAndEntrySizes)
{
    EXPECT_EQ(binomial(6, 6), 1u);
    EXPECT_EQ(binomial(49, 6), 13'983'816u);
    // A choice of more than there are, or of a negative number, counts as zero ways instead of
    // being an error.
    EXPECT_EQ(binomial(5, 7), 0u);
    EXPECT_EQ(binomial(5, -1), 0u);

    EXPECT_EQ(multipleBetCount(6), 0u) << "six numbers are a plain bet, not a multiple entry";
    EXPECT_EQ(multipleBetCount(7), 7u);
    EXPECT_EQ(multipleBetCount(10), 210u);
    EXPECT_EQ(multipleBetCount(32), 906'192u);
    EXPECT_EQ(multipleBetCount(50), 15'890'700u);

    // With b bankers a bet still needs 6 - b legs, so the count is C(legs, 6 - b): 2 bankers and 5
    // legs give C(5, 4) = 5, and 1 banker with 49 legs gives C(49, 5) = 1,906,884.
    struct Row {
        int bankers, legs;
        std::uint64_t bets;
    };
    // The zero rows are the ones the formula alone would get wrong or cannot handle. 3 and 3 would
    // give C(3, 3) = 1, but six numbers in all are no banker entry; 0 and 10 has no banker; 6 and
    // 4 has one banker too many.
    for (const Row r : { Row { 2, 5, 5 }, Row { 4, 3, 3 }, Row { 1, 6, 6 }, Row { 5, 2, 2 },
                         Row { 5, 45, 45 }, Row { 1, 49, 1'906'884 }, Row { 1, 5, 0 }, Row { 5, 1, 0 },
                         Row { 3, 3, 0 }, Row { 0, 10, 0 }, Row { 6, 4, 0 } }) {
        SCOPED_TRACE(std::to_string(r.bankers) + " bankers, " + std::to_string(r.legs) + " legs");
        EXPECT_EQ(bankerBetCount(r.bankers, r.legs), r.bets);
        // The yes-or-no rule and the count must agree, since a count of zero is how an impossible
        // entry shows itself.
        EXPECT_EQ(isBankerEntry(r.bankers, r.legs), r.bets > 0);
    }
}

TEST(EntryCount, TheListHoldsEveryPossibleBetAndNoMore)
{
    EXPECT_EQ(kMaxListBets, 15'890'700u);
    EXPECT_EQ(kMaxListBets, multipleBetCount(50)) << "one entry may be the whole list";
    constexpr std::uint64_t huge = std::numeric_limits<std::uint64_t>::max();
    struct Row {
        std::uint64_t entry, listed;
        EntrySizeRefusal refusal;
    };
    // Each limit is tried from both sides: 7 onto 15,890,693 fills the list exactly and is
    // allowed, while 7 onto 15,890,694 is one too many. An empty entry fits even a full list.
    for (const Row r :
         { Row { 15'890'700, 0, EntrySizeRefusal::None },
           Row { 15'890'700, 1, EntrySizeRefusal::ListTooLong },
           Row { 1, 15'890'699, EntrySizeRefusal::None },
           Row { 1, 15'890'700, EntrySizeRefusal::ListTooLong },
           Row { 7, 15'890'693, EntrySizeRefusal::None },
           Row { 7, 15'890'694, EntrySizeRefusal::ListTooLong },
           Row { 0, 15'890'700, EntrySizeRefusal::None },
           // Sums that would wrap past 2^64 are still refused.
           Row { huge, 2, EntrySizeRefusal::ListTooLong }, Row { 2, huge, EntrySizeRefusal::ListTooLong } }) {
        SCOPED_TRACE(std::to_string(r.entry) + " onto " + std::to_string(r.listed));
        // For the huge rows a plain sum would wrap: 2^64 - 1 plus 2 becomes 1, which looks well
        // under the limit. Both argument orders are tried because a check might guard only one of
        // them.
        EXPECT_EQ(checkEntrySize(r.entry, r.listed), r.refusal);
    }
}

// ---- making the bets -------------------------------------------------------

TEST(MultipleEntry, SevenNumbersGiveSevenBetsInLexicographicOrder)
{
    // Each bet leaves out one of the seven numbers. Lexicographic order means the largest is left
    // out first, so the first bet lacks 50 and the last lacks 3.
    EXPECT_EQ(expandMultiple(Numbers { 3, 8, 15, 22, 29, 36, 50 }),
              (Bets { bet(3, 8, 15, 22, 29, 36), bet(3, 8, 15, 22, 29, 50), bet(3, 8, 15, 22, 36, 50),
                      bet(3, 8, 15, 29, 36, 50), bet(3, 8, 22, 29, 36, 50), bet(3, 15, 22, 29, 36, 50),
                      bet(8, 15, 22, 29, 36, 50) }));
}

TEST(MultipleEntry, TenNumbersGiveTwoHundredTenBetsInLexicographicOrder)
{
    const Numbers chosen { 2, 7, 11, 19, 23, 30, 34, 41, 45, 49 };
    const Bets bets = expandMultiple(chosen);
    ASSERT_EQ(bets.size(), 210u);
    EXPECT_EQ(bets.front(), bet(2, 7, 11, 19, 23, 30));
    // The last number runs through 30, 34, 41, 45 and 49 in bets 0 to 4. At bet 5 it is used up,
    // so the fifth number moves from 23 to 30 and the last restarts just above it, at 34.
    EXPECT_EQ(bets[1], bet(2, 7, 11, 19, 23, 34));
    EXPECT_EQ(bets[4], bet(2, 7, 11, 19, 23, 49));
    EXPECT_EQ(bets[5], bet(2, 7, 11, 19, 30, 34));
    EXPECT_EQ(bets.back(), bet(23, 30, 34, 41, 45, 49));
    expectValidLexicographicBets(bets);
}

// Each bet takes four of the five legs, so each lacks one: the first lacks 7, the last lacks 1.
TEST(BankerEntry, TwoBankersAndFiveLegsGiveFiveBetsHoldingBothBankers)
{
    // 12 sorts among the legs, so a bet is not simply bankers then legs.
    EXPECT_EQ(expandBanker(Numbers { 5, 12 }, Numbers { 1, 2, 3, 4, 7 }),
              (Bets { bet(1, 2, 3, 4, 5, 12), bet(1, 2, 3, 5, 7, 12), bet(1, 2, 4, 5, 7, 12),
                      bet(1, 3, 4, 5, 7, 12), bet(2, 3, 4, 5, 7, 12) }));
}

// Four bankers leave room for two legs, so the bets follow the leg pairs 15-35, 15-50 and 35-50,
// C(3, 2) = 3.
TEST(BankerEntry, FourBankersAndThreeLegsGiveThreeBets)
{
    EXPECT_EQ(
        expandBanker(Numbers { 10, 20, 30, 40 }, Numbers { 15, 35, 50 }),
        (Bets { bet(10, 15, 20, 30, 35, 40), bet(10, 15, 20, 30, 40, 50), bet(10, 20, 30, 35, 40, 50) }));
}

// Every size an entry can take in a small range: as many bets as counted,
// each valid, lexicographic, and for a banker entry each holding every banker.
TEST(Entries, BetsAgreeWithTheCountAtEverySize)
{
    for (int n = 7; n <= 13; ++n) {
        SCOPED_TRACE("multiple of " + std::to_string(n));
        // The range always ends at 50 and holds n numbers: n = 7 gives 44 to 50. This keeps the
        // highest allowed number in each entry.
        const Bets bets = expandMultiple(range(51 - n, 50));
        EXPECT_EQ(bets.size(), multipleBetCount(n));
        expectValidLexicographicBets(bets);
    }
    // Bankers spread among the legs: odd numbers bankers, even numbers legs.
    for (int b = 1; b <= 5; ++b) {
        // The bankers are 9, 17, 25, 33 and 41 as b grows. Being odd, they can never meet an even
        // leg, which expandBanker would refuse.
        Numbers bankers;
        for (int i = 0; i < b; ++i)
            bankers.push_back(9 + 8 * i);
        // These bounds keep bankers and legs together between 7 and 12, starting at the smallest
        // total that makes an entry. Two bankers are tried with 5 to 10 legs.
        for (int legs = 7 - b; legs <= 12 - b; ++legs) {
            SCOPED_TRACE(std::to_string(b) + " bankers, " + std::to_string(legs) + " legs");
            Numbers legNumbers;
            for (int i = 0; i < legs; ++i)
                legNumbers.push_back(2 * (i + 1));
            const Bets bets = expandBanker(bankers, legNumbers);
            EXPECT_EQ(bets.size(), bankerBetCount(b, legs));
            expectValidLexicographicBets(bets, bankers);
        }
    }
}

TEST(Entries, ThirtyTwoNumbersGiveTheFullCount)
{
    const Bets bets = expandMultiple(range(10, 41));
    ASSERT_EQ(bets.size(), 906'192u);
    EXPECT_EQ(bets.front(), bet(10, 11, 12, 13, 14, 15));
    EXPECT_EQ(bets.back(), bet(36, 37, 38, 39, 40, 41));
}

// An entry made a chunk at a time: whatever the chunk size, the chunks
// join into the same bets, each chunk full but the last, then nothing.
TEST(EntryChunks, ChunksJoinIntoTheWholeEntryAtEveryChunkSize)
{
    // next() uses an entry up, so a row keeps a function that makes a fresh one for each chunk
    // size. bankers is what each bet of the row must hold, and is empty for a multiple entry.
    struct Row {
        const char* what;
        std::function<EntryBets()> make;
        Numbers bankers;
    };
    Numbers fortyFive; // every number but the bankers 1, 11, 21, 31, 41
    for (int n = 1; n <= 50; ++n)
        if (n % 10 != 1)
            fortyFive.push_back(n);
    const Row rows[] = {
        { "multiple of 7", [] { return EntryBets::multiple(range(3, 9)); }, {} },
        { "multiple of 11", [] { return EntryBets::multiple(range(40, 50)); }, {} },
        { "2 bankers, 5 legs",
          [] {
              return EntryBets::banker(Numbers { 5, 12 }, Numbers { 1, 2, 3, 4, 7 });
          },
          Numbers { 5, 12 } },
        { "1 banker, 9 legs",
          [] {
              return EntryBets::banker(Numbers { 25 }, Numbers { 3, 9, 17, 24, 26, 30, 38, 44, 50 });
          },
          Numbers { 25 } },
        { "5 bankers, 45 legs",
          [&fortyFive] {
              return EntryBets::banker(Numbers { 1, 11, 21, 31, 41 }, fortyFive);
          },
          Numbers { 1, 11, 21, 31, 41 } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EntryBets once = r.make();
        // Three spare places let an entry that makes too many bets show it. Trimming to what
        // next() returned then makes the size check catch a surplus as well as a shortage.
        Bets whole(once.count() + 3);
        whole.resize(once.next(whole));
        ASSERT_EQ(whole.size(), once.count());
        EXPECT_EQ(once.next(whole), 0u) << "an ended entry gives nothing";
        expectValidLexicographicBets(whole, r.bankers);

        // The sizes around the whole are the edge cases. One less leaves a single bet for the last
        // chunk, the exact size must be followed by a call giving zero, and one more leaves the
        // first chunk short.
        for (const std::size_t chunk : { std::size_t { 1 }, std::size_t { 2 }, std::size_t { 6 },
                                         whole.size() - 1, whole.size(), whole.size() + 1 }) {
            SCOPED_TRACE("chunks of " + std::to_string(chunk));
            EntryBets entry = r.make();
            Bets buffer(chunk);
            Bets joined;
            for (std::size_t made; (made = entry.next(buffer)) > 0;) {
                // Only the last chunk may be short: seven bets in chunks of two must come as 2, 2,
                // 2 and 1.
                ASSERT_EQ(made, std::min(chunk, whole.size() - joined.size()));
                // Only the first `made` places are taken, as the rest of a short chunk may still
                // hold bets from the chunk before.
                joined.insert(joined.end(), buffer.begin(),
                              buffer.begin() + static_cast<std::ptrdiff_t>(made));
                ASSERT_EQ(entry.made(), joined.size());
            }
            EXPECT_EQ(joined, whole);
        }
    }
}

// All fifty numbers: every possible bet exactly once, in lexicographic
// order across every chunk boundary of the size the list editor writes.
TEST(EntryChunks, AllFiftyNumbersGiveEveryPossibleBetInOrder)
{
    EntryBets entry = EntryBets::multiple(range(1, 50));
    ASSERT_EQ(entry.count(), 15'890'700u);
    // One buffer is reused so the test need not hold all the bets at once. The entry takes 242
    // full chunks and a last one of 30,988 bets.
    Bets buffer(65'536);
    std::uint64_t seen = 0;
    // Kept outside the chunk loop so that the first bet of a chunk is compared with the last bet
    // of the chunk before.
    MarkRecord previous {};
    for (std::size_t made; (made = entry.next(buffer)) > 0;) {
        for (std::size_t i = 0; i < made; ++i, ++seen) {
            const auto n = numbersOf(buffer[i]);
            if (seen == 0) {
                ASSERT_EQ(buffer[i], bet(1, 2, 3, 4, 5, 6));
            } else {
                const auto p = numbersOf(previous);
                // The next bet in lexicographic order of six ascending numbers.
                ASSERT_TRUE(p < n && n[0] < n[1] && n[1] < n[2] && n[2] < n[3] && n[3] < n[4] && n[4] < n[5])
                    << "bet " << seen;
            }
            previous = buffer[i];
        }
    }
    // The strict ascent checked above rules out repeats, so this total is a count of different
    // bets.
    EXPECT_EQ(seen, 15'890'700u);
    EXPECT_EQ(previous, bet(45, 46, 47, 48, 49, 50));
}

TEST(Entries, RefuseNumbersThatMakeNoEntry)
{
    // Callers must pass numbers already sorted, without repeats and within 1 to 50; they are
    // refused, not put right. Each case after this one has seven numbers, so its size cannot be
    // the reason for the refusal.
    EXPECT_THROW((void)expandMultiple(range(1, 6)), EntryError);
    EXPECT_THROW((void)expandMultiple(Numbers { 1, 2, 3, 5, 4, 6, 7 }), EntryError);
    EXPECT_THROW((void)expandMultiple(Numbers { 1, 2, 3, 4, 5, 6, 6 }), EntryError);
    EXPECT_THROW((void)expandMultiple(range(45, 51)), EntryError);
    EXPECT_THROW((void)expandMultiple(range(0, 6)), EntryError);

    EXPECT_THROW((void)expandBanker(Numbers {}, range(1, 7)), EntryError);
    // Eight numbers in all would be enough, so the refusal here comes from the number of bankers
    // alone.
    EXPECT_THROW((void)expandBanker(range(1, 6), range(7, 8)), EntryError) << "six bankers";
    EXPECT_THROW((void)expandBanker(Numbers { 1, 2 }, Numbers { 3, 4, 5, 6 }), EntryError)
        << "six numbers in all";
    EXPECT_THROW((void)expandBanker(Numbers { 1, 2 }, Numbers { 2, 3, 4, 5, 6 }), EntryError)
        << "2 is banker and leg";
    // The bankers must be ascending too, even though the bets made from them are sorted with the
    // legs.
    EXPECT_THROW((void)expandBanker(Numbers { 2, 1 }, Numbers { 3, 4, 5, 6, 7 }), EntryError);
}

// ---- the picker's rules ------------------------------------------------------

void click(NumberPicker& p, std::initializer_list<int> numbers)
{
    // The clicks go in the order given, which matters: a second click on a number takes it back,
    // and a click can change the picking mode.
    for (int n : numbers)
        p.Panel1Click(n);
}

TEST(MultiplePicking, OkFromTheSeventhNumberUpToAllFifty)
{
    NumberPicker p;
    p.setMultipleMode();
    EXPECT_EQ(p.pickMode(), NumberPicker::MultipleNumbers);
    EXPECT_EQ(p.helpLabel(), "請選擇 7 至 50 個號碼 (已選 0 個):");
    EXPECT_TRUE(p.specialButtonVisible());
    EXPECT_FALSE(p.specialButtonEnabled());
    EXPECT_FALSE(p.okEnabled());

    click(p, { 40, 3, 17, 25, 9, 31 });
    EXPECT_FALSE(p.okEnabled());
    EXPECT_EQ(p.helpLabel(), "請選擇 7 至 50 個號碼 (已選 6 個):");
    click(p, { 50 });
    EXPECT_TRUE(p.okEnabled());
    EXPECT_EQ(p.colour(50), PanelColour::Red);
    EXPECT_EQ(p.entryBetCount(), 7u);
    EXPECT_EQ(p.helpLabel(), "已選 7 個號碼, 共 7 注.\n可再選或按[確定].");
    // The numbers come back ascending whatever the click order, as expandMultiple requires.
    EXPECT_EQ(p.pickedNumbers(), (Numbers { 3, 9, 17, 25, 31, 40, 50 }));

    for (int n = 1; n <= 50; ++n) {
        // Clicking a number already picked would drop it, so those seven are passed over.
        if (!p.isPicked(n))
            p.Panel1Click(n);
    }
    EXPECT_EQ(p.pickedNumbers().size(), 50u);
    EXPECT_EQ(p.remaining(), 0);
    EXPECT_EQ(p.entryBetCount(), 15'890'700u);
    EXPECT_TRUE(p.okEnabled()) << "the size limit is the caller's to tell, with the count";

    // A second click takes a number back even when all fifty are picked, leaving 1 to 6, one short
    // of an entry.
    for (int n = 7; n <= 50; ++n)
        p.Panel1Click(n);
    EXPECT_EQ(p.pickedNumbers(), range(1, 6));
    EXPECT_FALSE(p.okEnabled());
    EXPECT_EQ(p.box(NumberPicker::Box::m1), "") << "an entry leaves the draw boxes alone";
}

TEST(BankerPicking, BankersThenLegsInTwoColoursWithTheButtonSwitching)
{
    NumberPicker p;
    p.setBankerMode();
    EXPECT_EQ(p.pickMode(), NumberPicker::BankerNumbers);
    // The caption names what the button will switch to, not what is being picked now.
    EXPECT_EQ(p.specialButtonCaption(), "選擇拖腳");
    EXPECT_TRUE(p.specialButtonEnabled());
    EXPECT_TRUE(p.specialButtonVisible());
    EXPECT_EQ(p.helpLabel(), "請選擇 1 至 5 個膽碼 (已選 0 個):");
    EXPECT_FALSE(p.okEnabled());

    click(p, { 12, 5 });
    EXPECT_EQ(p.colour(5), PanelColour::Green);
    EXPECT_EQ(p.helpLabel(), "請選擇 1 至 5 個膽碼 (已選 2 個):");

    // Switching keeps the picks of both kinds; it only changes which kind a click adds or removes.
    p.specialButtonClick();
    EXPECT_EQ(p.pickMode(), NumberPicker::LegNumbers);
    EXPECT_EQ(p.specialButtonCaption(), "選擇膽碼");
    EXPECT_FALSE(p.isEnabled(5)) << "bankers are kept from a click meant for a leg";
    EXPECT_FALSE(p.isEnabled(12));
    EXPECT_EQ(p.helpLabel(), "膽碼 2 個.\n請選擇至少 5 個拖腳 (已選 0 個):");

    click(p, { 1, 2, 3, 4 });
    EXPECT_EQ(p.colour(4), PanelColour::Red);
    EXPECT_FALSE(p.okEnabled());
    click(p, { 7 });
    EXPECT_TRUE(p.okEnabled());
    // Two bankers need four of the five legs, C(5, 4) = 5 bets.
    EXPECT_EQ(p.entryBetCount(), 5u);
    EXPECT_EQ(p.helpLabel(), "膽碼 2 個, 拖腳 5 個, 共 5 注.\n可再選或按[確定].");
    EXPECT_EQ(p.pickedBankers(), (Numbers { 5, 12 }));
    EXPECT_EQ(p.pickedLegs(), (Numbers { 1, 2, 3, 4, 7 }));

    p.specialButtonClick();
    EXPECT_EQ(p.pickMode(), NumberPicker::BankerNumbers);
    EXPECT_EQ(p.specialButtonCaption(), "選擇拖腳");
    EXPECT_TRUE(p.isEnabled(5));
    EXPECT_FALSE(p.isEnabled(7)) << "legs wait while bankers are picked";
    EXPECT_TRUE(p.okEnabled()) << "the picks still make an entry";

    // The legs stay picked while bankers change, so OK must be worked out again after each banker
    // click.
    click(p, { 5 }); // one banker and five legs: six numbers, no entry
    EXPECT_EQ(p.pickedBankers(), (Numbers { 12 }));
    EXPECT_FALSE(p.okEnabled());
    click(p, { 20 });
    EXPECT_EQ(p.pickedBankers(), (Numbers { 12, 20 }));
    EXPECT_TRUE(p.okEnabled());
}

TEST(BankerPicking, TheFifthBankerMovesOnToTheLegs)
{
    NumberPicker p;
    p.setBankerMode();
    click(p, { 10, 20, 30, 40 });
    EXPECT_EQ(p.pickMode(), NumberPicker::BankerNumbers);
    // The fifth banker switches the mode without the button. The help then asks for at least 2
    // legs, because 5 bankers need 2 more numbers to reach seven.
    click(p, { 50 });
    EXPECT_EQ(p.pickMode(), NumberPicker::LegNumbers);
    EXPECT_EQ(p.specialButtonCaption(), "選擇膽碼");
    EXPECT_EQ(p.helpLabel(), "膽碼 5 個.\n請選擇至少 2 個拖腳 (已選 0 個):");
    click(p, { 1, 2 });
    EXPECT_EQ(p.pickedLegs(), (Numbers { 1, 2 }));
    EXPECT_EQ(p.entryBetCount(), 2u);

    // Back at the bankers, a sixth cannot be picked.
    p.specialButtonClick();
    // remaining() counts for the kind being picked: all five bankers are taken, though more legs
    // could still be added.
    EXPECT_EQ(p.remaining(), 0);
    // 3 is neither banker nor leg here, so only the limit of five can stop it.
    click(p, { 3 });
    EXPECT_FALSE(p.isPicked(3));
    EXPECT_EQ(p.pickedBankers().size(), 5u);
}

TEST(BankerPicking, OkOnlyWhenTheNumbersMakeAnEntry)
{
    struct Row {
        int bankers, legs;
        bool ok;
    };
    for (const Row r : { Row { 1, 6, true }, Row { 1, 5, false }, Row { 4, 3, true }, Row { 4, 2, false },
                         Row { 3, 4, true }, Row { 3, 3, false }, Row { 5, 2, true }, Row { 5, 1, false },
                         Row { 0, 12, false } }) {
        SCOPED_TRACE(std::to_string(r.bankers) + " bankers, " + std::to_string(r.legs) + " legs");
        NumberPicker p;
        p.setBankerMode();
        for (int i = 1; i <= r.bankers; ++i)
            p.Panel1Click(i);
        // Five bankers have already moved the picker on to the legs, and pressing the button then
        // would go back to the bankers.
        if (p.pickMode() == NumberPicker::BankerNumbers)
            p.specialButtonClick();
        // Legs run down from 49 while bankers run up from 1, so even twelve legs, reaching 38,
        // never meet a banker.
        for (int i = 1; i <= r.legs; ++i)
            p.Panel1Click(50 - i);
        EXPECT_EQ(p.okEnabled(), r.ok);
        if (r.bankers == 0) {
            EXPECT_EQ(p.helpLabel(), "請先按[選擇膽碼]選擇 1 至 5 個膽碼.");
        }
    }
}

// ---- what the wheels guarantee ---------------------------------------------

TEST(WheelGuarantee, TheThreeWheelsWorkedOutFromTheirTables)
{
    for (int k : kWheelSizes) {
        SCOPED_TRACE("wheel of " + std::to_string(k));
        // The four values are the hits assured in some bet when 3, 4, 5 or 6 of the wheel's
        // numbers are drawn, in that order.
        EXPECT_EQ(guaranteeOfWheel(k), (WheelGuarantee { 2, 2, 3, 4 }));
        EXPECT_EQ(guaranteeText(guaranteeOfWheel(k)), "中 3 保 2, 中 4 保 2\n中 5 保 3, 中 6 保 4");
    }
    EXPECT_THROW((void)guaranteeOfWheel(13), WheelError);
}

TEST(WheelGuarantee, AWeakenedWheelGuaranteesLess)
{
    const auto wheel = wheelFor(12);
    // Without its first row, 1..6 drawn finds no bet holding more than 3.
    const std::vector<WheelRow> withoutFirst(wheel.begin() + 1, wheel.end());
    // Only the last value drops, from 4 to 3; the other rows still uphold the guarantees for 3, 4
    // and 5 drawn.
    EXPECT_EQ(guaranteeOf(withoutFirst, 12), (WheelGuarantee { 2, 2, 3, 3 }));
    // A row that repeats another leaves its own combinations uncovered.
    std::vector<WheelRow> repeated(wheel.begin(), wheel.end());
    // This relies on the wheel of 12 having at least ten rows. The number of rows stays the same,
    // so the loss comes from coverage alone.
    repeated[9] = repeated[8];
    EXPECT_LT(guaranteeOf(repeated, 12), guaranteeOf(wheel, 12));
    // A single bet guarantees nothing once the drawn numbers avoid it.
    EXPECT_EQ(guaranteeOf(wheel.first(1), 12), (WheelGuarantee { 0, 0, 0, 0 }));
}

TEST(WheelGuarantee, EveryCombinationGuaranteesEveryHit)
{
    // The multiple entry of 8 numbers written as a wheel.
    std::vector<WheelRow> all;
    // The numbers 1 to 8 give C(8, 6) = 28 rows. Any 3 to 6 of them lie together in at least one
    // row, so each draw is matched in full.
    for (const MarkRecord& b : expandMultiple(range(1, 8)))
        all.push_back({ b.m1, b.m2, b.m3, b.m4, b.m5, b.m6 });
    EXPECT_EQ(guaranteeOf(all, 8), (WheelGuarantee { 3, 4, 5, 6 }));

    // 13 lies beyond a wheel of 12, and such a row is refused instead of being ignored.
    const std::vector<WheelRow> outside { WheelRow { 1, 2, 3, 4, 5, 13 } };
    EXPECT_THROW((void)guaranteeOf(outside, 12), WheelError);
}

} // namespace
