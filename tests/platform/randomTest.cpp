/*
 * Pins the random generator to fixed outputs for given seeds, along with reseeding from the clock
 * and the mapping to a range. Generator state, seed counter and tick source outlive a single test,
 * so the fixture resets them before and after it and lets the tick field stand in for the clock.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ctime>

namespace quillet {
namespace {

// Wraps after 2^32 milliseconds, about 49.7 days. Seconds are widened before the multiplication so
// that it cannot overflow a narrower type.
std::uint32_t bootMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u);
}

class RandomTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetRandomState();
        setTickSource([this] { return tick; });
    }
    void TearDown() override
    {
        // The installed lambda holds the address of this fixture, so it must go before the fixture
        // is destroyed.
        setTickSource({});
        resetRandomState();
    }
    std::uint32_t tick = 0;
};

TEST_F(RandomTest, FirstOutputsFollowTheRunTimeGenerator)
{
    struct Row {
        std::uint32_t seed;
        int firstOutput;
    };
    const Row rows[] = {{1, 41}, {1000, 3304}, {0, 38}, {0xFFFFFFFFu, 35}};
    for (const Row& row : rows) {
        setRandomSeed(row.seed);
        EXPECT_EQ(nextRandom(), row.firstOutput) << "seed " << row.seed;
    }
    // The well-known sequence after srand(1).
    setRandomSeed(1);
    for (int expected : {41, 18467, 6334, 26500, 19169})
        EXPECT_EQ(nextRandom(), expected);
}

TEST_F(RandomTest, ReseedAddsTheCounterAndAdvancesIt)
{
    tick = 1000;
    setRandomSeed();
    // The seed is tick plus counter; the counter then grows by seed % 256 + 100. First 1000 gives
    // 232 + 100 = 332, then 1332 gives 332 + 52 + 100 = 484.
    EXPECT_EQ(seedCounter(), 332u);
    EXPECT_EQ(nextRandom(), 3304) << "seeded with 1000";

    setRandomSeed();
    EXPECT_EQ(seedCounter(), 484u);
    EXPECT_EQ(nextRandom(), 4388) << "the second reseed in the same millisecond seeds 1332";
}

TEST_F(RandomTest, ReseedWrapsAtThirtyTwoBits)
{
    tick = 0xFFFFFFF0u;
    setRandomSeed();  // seed 0xFFFFFFF0, counter 240 + 100
    EXPECT_EQ(seedCounter(), 340u);
    setRandomSeed();  // seed 0xFFFFFFF0 + 340 wraps to 324
    // That is 340 + 68 + 100 = 508.
    EXPECT_EQ(seedCounter(), 340u + 324u % 256u + 100u);
}

TEST_F(RandomTest, RandomInRangeTakesTheBoundsAsThePlatformDoes)
{
    struct Row {
        const char* what;
        int lo;
        int hi;
        int expected;  // after srand(1000), whose first output is 3304
    };
    // The first row gives 1 + 692 = 693. In the widest row hi - lo + 1 is 2^31, which a 32-bit int
    // cannot hold.
    const Row rows[] = {
        {"plain range", 1, 1306, 1 + 3304 % 1306},
        {"swapped bounds", 1306, 1, 1 + 3304 % 1306},
        {"negative bound counts as 0", -5, 9, 3304 % 10},
        {"both negative", -7, -3, 0},
        {"equal bounds", 10, 10, 10},
        {"widest range", 0, INT_MAX, 3304},
    };
    for (const Row& row : rows) {
        setRandomSeed(1000);
        EXPECT_EQ(randomInRange(row.lo, row.hi), row.expected) << row.what;
    }
}

TEST_F(RandomTest, EqualBoundsTakeNoOutput)
{
    setRandomSeed(1);
    EXPECT_EQ(randomInRange(10, 10), 10);
    // -4 counts as 0, so these bounds are equal as well.
    EXPECT_EQ(randomInRange(-4, 0), 0);
    EXPECT_EQ(nextRandom(), 41) << "the first output is still there";
}

TEST_F(RandomTest, TickSourceCanBeReplacedAndRestored)
{
    tick = 123456;
    EXPECT_EQ(tickCount(), 123456u);

    setTickSource({});
    // Two readings bracket the call, since a millisecond may pass between them.
    const std::uint32_t before = bootMilliseconds();
    const std::uint32_t ticks = tickCount();
    const std::uint32_t after = bootMilliseconds();
    EXPECT_LE(before, ticks);
    EXPECT_LE(ticks, after);
}

}  // namespace
}  // namespace quillet
