#include "renamer/randomNames.h"

#include "platform/encoding.h"
#include "platform/random.h"
#include "platform/text.h"
#include "renamer/fileList.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quillet {
namespace {

using testing::FakeListView;
using testing::FixedLengthBoxes;

constexpr int poolCharacters = 1306;
constexpr int distinctPoolCharacters = 351;

// Draws are reproducible: the clock moves one millisecond at every reading.
class RandomNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetRandomState();
        setTickSource([this] { return tick++; });
    }
    void TearDown() override
    {
        setTickSource({});
        resetRandomState();
    }

    static FileRecord record(const Text& name, const Text& extension)
    {
        FileRecord result;
        result.oldName = name;
        result.extension = extension;
        result.directory = "/files/";
        result.fullPath = "/files/" + name;
        return result;
    }
    static void addRecords(FileList& list, int count, const Text& extension = "txt")
    {
        for (int i = 0; i < count; ++i)
            list.append(record("file" + std::to_string(list.count() + 1) + "." + extension, extension));
    }
    static std::set<Text> distinctCharacters(std::string_view text)
    {
        std::set<Text> characters;
        for (std::size_t offset = 0; offset + 1 < text.size(); offset += 2)
            characters.insert(Text(text.substr(offset, 2)));
        return characters;
    }
    static Text partAt(const FileList& list, int position) { return Text(randomPartOf(list.at(position).newName)); }
    // Records holding every distinct pool character but the one left out ("" leaves out none).
    static void holdCharacters(FileList& list, const Text& leftOut = "")
    {
        for (const Text& character : distinctCharacters(characterPool())) {
            if (character == leftOut)
                continue;
            addRecords(list, 1);
            list.setNewName(list.count(), character + ".txt");
        }
    }

    // Puts a clock in place that counts its readings: a name takes one reseed, so the count is the
    // number of names drawn. Past a count that no sound planning reaches it throws, so planning that
    // does not stop fails the test instead of hanging it.
    void countReadings(std::function<std::uint32_t()> clock, long long runaway = runawayReadings)
    {
        readings = 0;
        setTickSource([this, runaway, clock = std::move(clock)] {
            if (++readings > runaway)
                throw std::runtime_error("planning drew " + std::to_string(runaway) + " names and went on");
            return clock();
        });
    }
    // The system clock as planning meets it here: it moves on one millisecond every so many names
    // drawn (2,700 to 4,300 of two characters, measured on the planning loop).
    void tickEvery(long long draws, long long runaway)
    {
        countReadings([this, draws] { return static_cast<std::uint32_t>(1000 + (readings - 1) / draws); }, runaway);
    }
    // A generator that gives every reseed the same seed, and so every name the same characters.
    void stickGenerator(std::uint32_t seed)
    {
        countReadings([seed] { return seed - seedCounter(); });
    }

    static constexpr long long runawayReadings = 1'000'000;
    static constexpr long long drawsPerTick = 3000;
    std::uint32_t tick = 1000;
    long long readings = 0;
};

TEST_F(RandomNamesTest, PoolHasItsForm)
{
    const std::string_view pool = characterPool();
    ASSERT_EQ(pool.size(), 2u * poolCharacters);
    std::map<Text, int> occurrences;
    for (std::size_t offset = 0; offset < pool.size(); offset += 2) {
        const auto lead = static_cast<unsigned char>(pool[offset]);
        const auto trail = static_cast<unsigned char>(pool[offset + 1]);
        EXPECT_TRUE(lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE)
            << "character " << offset / 2 + 1 << " is not a GB2312 ideograph";
        ++occurrences[Text(pool.substr(offset, 2))];
    }
    EXPECT_EQ(occurrences.size(), std::size_t{distinctPoolCharacters});
    int most = 0;
    int once = 0;
    for (const auto& [character, times] : occurrences) {
        most = std::max(most, times);
        once += times == 1;
    }
    EXPECT_EQ(most, 82);
    EXPECT_EQ(once, 141);
}

TEST_F(RandomNamesTest, DrawAfterSeed1000TakesThe693rdCharacter)
{
    // The first reading of the clock is 1000 and seedCounter is 0: the seed is 1000, r is 3304.
    const Text character = randomPoolCharacter();
    EXPECT_EQ(character, midText(characterPool(), 1385, 2));
    EXPECT_EQ(character, Text(characterPool().substr(2 * 692, 2)));
}

TEST_F(RandomNamesTest, LengthRangeTakesTheSmallerBoxAsShortest)
{
    struct Row {
        Text minimum;
        Text maximum;
        int shortest;
        int longest;
    };
    const Row rows[] = {{"20", "5", 5, 20}, {"5", "20", 5, 20}, {"10", "10", 10, 10}, {"1", "100", 1, 100}};
    for (const Row& row : rows) {
        const LengthRange range = readLengthRange(FixedLengthBoxes(row.minimum, row.maximum));
        EXPECT_EQ(range.shortest, row.shortest) << row.minimum << "/" << row.maximum;
        EXPECT_EQ(range.longest, row.longest) << row.minimum << "/" << row.maximum;
    }
}

TEST_F(RandomNamesTest, RandomPartsHaveALengthFromTheRange)
{
    std::set<std::size_t> lengths;
    for (int i = 0; i < 400; ++i) {
        const Text part = generateRandomName(5, 20);
        ASSERT_TRUE(isPoolText(part)) << part;
        lengths.insert(part.size() / 2);
    }
    EXPECT_EQ(*lengths.begin(), 5u);
    EXPECT_EQ(*lengths.rbegin(), 20u);
}

TEST_F(RandomNamesTest, EqualBoundsDrawOnlyTheCharacters)
{
    const std::uint32_t start = tick;
    const Text part = generateRandomName(10, 10);
    EXPECT_EQ(part.size(), 20u);

    // The same clock again: one reseed, no output taken for the length, then ten draws in a row.
    tick = start;
    resetRandomState();
    setRandomSeed();
    Text expected;
    for (int i = 0; i < 10; ++i)
        expected += midText(characterPool(), 2 * (1 + nextRandom() % poolCharacters) - 1, 2);
    EXPECT_EQ(part, expected);
}

TEST_F(RandomNamesTest, NamesDrawnWithinOneMillisecondStayApart)
{
    // A clock that never moves, as when a whole pass runs inside one millisecond.
    setTickSource([] { return 5000u; });
    std::set<Text> parts;
    std::set<Text> secondCharacters;
    for (int i = 0; i < 20000; ++i) {
        const Text part = generateRandomName(10, 10);
        EXPECT_TRUE(parts.insert(part).second) << "name " << i << " repeats an earlier one";
        secondCharacters.insert(part.substr(2, 2));
    }
    EXPECT_EQ(secondCharacters.size(), std::size_t{distinctPoolCharacters})
        << "every pool character can follow in a name";
}

TEST_F(RandomNamesTest, PlannedNameIsPartDotExtension)
{
    FileList list;
    list.append(record("notes.txt", "txt"));
    list.append(record("README", "*"));
    for (int position = 1; position <= 2; ++position)
        planNewName(list, position, 10, 10);

    EXPECT_EQ(list.at(1).newName.substr(20), ".txt");
    EXPECT_EQ(list.at(2).newName.substr(20), ".*");
    for (int position = 1; position <= 2; ++position) {
        EXPECT_EQ(partAt(list, position).size(), 20u);
        EXPECT_TRUE(isPoolText(partAt(list, position)));
    }
}

TEST_F(RandomNamesTest, TakenTestLooksAtEveryPlannedPart)
{
    FileList list;
    addRecords(list, 2);
    const Text first = midText(characterPool(), 1, 2);
    const Text second = midText(characterPool(), 3, 2);
    list.setNewName(1, first + first + ".txt");

    EXPECT_FALSE(isNameTaken(list, "")) << "the empty part is never taken";
    EXPECT_TRUE(isNameTaken(list, first + first));
    EXPECT_FALSE(isNameTaken(list, first)) << "a part is compared whole";
    EXPECT_FALSE(isNameTaken(list, first + first + ".txt"));

    list.setNewName(1, second + ".txt");
    EXPECT_FALSE(isNameTaken(list, first + first)) << "a replaced name frees its part";
    list.remove(1);
    EXPECT_FALSE(isNameTaken(list, second)) << "a removed record frees its part";
}

TEST_F(RandomNamesTest, TwoPreviewsGiveEveryRecordAFreshDistinctPart)
{
    struct Row {
        Text minimum;
        Text maximum;
        int records;
    };
    // 1..1 allows 351 parts: two passes over 150 records need 300 of them.
    const Row rows[] = {{"1", "1", 150}, {"2", "2", 400}, {"10", "10", 300}, {"3", "1", 200}};
    for (const Row& row : rows) {
        FileList list;
        FakeListView view;
        addRecords(list, row.records);
        std::vector<Text> previous(static_cast<std::size_t>(row.records));
        for (int pass = 1; pass <= 2; ++pass) {
            previewNewNames(list, FixedLengthBoxes(row.minimum, row.maximum), view);
            std::set<Text> parts;
            for (int position = 1; position <= list.count(); ++position) {
                const Text part = partAt(list, position);
                EXPECT_TRUE(parts.insert(part).second) << "shared part at " << position << ", pass " << pass;
                EXPECT_NE(part, previous[static_cast<std::size_t>(position - 1)]) << "position " << position;
                previous[static_cast<std::size_t>(position - 1)] = part;
            }
        }
        EXPECT_EQ(view.rowCount(), row.records);
    }
}

TEST_F(RandomNamesTest, FullRangeGivesEveryCharacterOnceThenStops)
{
    FileList list;
    FakeListView view;
    addRecords(list, distinctPoolCharacters);
    previewNewNames(list, FixedLengthBoxes("1", "1"), view);

    std::set<Text> parts;
    for (int position = 1; position <= list.count(); ++position)
        parts.insert(partAt(list, position));
    EXPECT_EQ(parts, distinctCharacters(characterPool()));

    // Nothing is free any more: planning must end at once with a part that another record has. The
    // clock stands still, so no redraw could be told apart from luck by the clock moving on.
    countReadings([] { return 5000u; });
    addRecords(list, 1);
    planNewName(list, list.count(), 1, 1);
    EXPECT_EQ(readings, 1) << "a full range takes the first part drawn";
    EXPECT_EQ(partAt(list, list.count()).size(), 2u);
    EXPECT_TRUE(isPoolText(partAt(list, list.count())));

    previewNewNames(list, FixedLengthBoxes("1", "1"), view);
    EXPECT_EQ(view.rowCount(), distinctPoolCharacters + 1);
}

TEST_F(RandomNamesTest, PlanningEndsWhenTheGeneratorMissesTheFreeParts)
{
    // The generator gives one part over and over, and another record holds it. However many parts are
    // still free, the record ends up with the part it drew.
    struct Row {
        int shortest;
        int longest;
        bool onlyOneFree;  // every other pool character is held as well
    };
    const Row rows[] = {{1, 1, false}, {1, 1, true}, {2, 2, false}, {10, 10, false}, {3, 5, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.shortest) + ".." + std::to_string(row.longest)
            + (row.onlyOneFree ? ", one part free" : ""));
        stickGenerator(1000);
        const Text stuck = generateRandomName(row.shortest, row.longest);
        FileList list;
        addRecords(list, 1);
        list.setNewName(1, stuck + ".txt");
        if (row.onlyOneFree) {
            const Text leftFree = *distinctCharacters(characterPool()).begin();
            ASSERT_NE(leftFree, stuck);
            holdCharacters(list, leftFree);
        }
        addRecords(list, 1);

        readings = 0;
        planNewName(list, list.count(), row.shortest, row.longest);
        EXPECT_EQ(partAt(list, list.count()), stuck);
        EXPECT_GT(readings, 1) << "a taken part is redrawn";
        if (row.onlyOneFree) {
            // Even the rarest character takes 25 of the generator's 32,768 outputs: a generator that
            // reached the free one would miss it in all these draws less than once in ten thousand.
            EXPECT_LT(std::pow(1.0 - 25.0 / 32768.0, readings), 1e-4) << readings << " draws";
        }
    }
}

TEST_F(RandomNamesTest, RecordNeverGetsItsPreviousPartBackEvenAsTheFirstDraw)
{
    // The record's own previous part is the first name the generator gives, and no other record holds
    // it: only the record's own planned name can make it taken.
    const std::pair<int, int> ranges[] = {{1, 1}, {2, 2}, {10, 10}, {3, 5}};
    for (const auto& [shortest, longest] : ranges) {
        SCOPED_TRACE(std::to_string(shortest) + ".." + std::to_string(longest));
        const std::uint32_t start = tick;
        resetRandomState();
        const Text first = generateRandomName(shortest, longest);
        tick = start;
        resetRandomState();

        FileList list;
        addRecords(list, 2);
        list.setNewName(1, first + ".txt");
        planNewName(list, 1, shortest, longest);
        EXPECT_NE(partAt(list, 1), first);
        EXPECT_EQ(partAt(list, 1).size() % 2, 0u);
    }
}

TEST_F(RandomNamesTest, LongerLengthStaysFreeWhenShortOnesAreUsedUp)
{
    FileList list;
    addRecords(list, distinctPoolCharacters + 1);
    int position = 1;
    for (const Text& character : distinctCharacters(characterPool()))
        list.setNewName(position++, character + ".txt");

    planNewName(list, position, 1, 2);
    EXPECT_EQ(partAt(list, position).size(), 4u) << "only two-character parts are free";
}

TEST_F(RandomNamesTest, PartsOutsideThePoolLeaveTheRangeFree)
{
    // All pool characters but one are planned, and one more one-character part that no draw can give.
    const std::set<Text> characters = distinctCharacters(characterPool());
    const Text lastFree = *characters.rbegin();
    FileList list;
    addRecords(list, distinctPoolCharacters + 1);
    int position = 1;
    for (const Text& character : characters) {
        if (character != lastFree)
            list.setNewName(position++, character + ".txt");
    }
    list.setNewName(position++, gbk("、") + ".txt");

    planNewName(list, position, 1, 1);
    EXPECT_EQ(partAt(list, position), lastFree);
}

TEST_F(RandomNamesTest, PreviewReadsTheBoxesOnceAndRebuildsTheView)
{
    class CountingBoxes : public FixedLengthBoxes {
    public:
        using FixedLengthBoxes::FixedLengthBoxes;
        Text minimumLengthText() const override { ++reads; return FixedLengthBoxes::minimumLengthText(); }
        Text maximumLengthText() const override { ++reads; return FixedLengthBoxes::maximumLengthText(); }
        mutable int reads = 0;
    };

    FileList list;
    FakeListView view;
    CountingBoxes empty("3", "4");
    previewNewNames(list, empty, view);
    EXPECT_EQ(empty.reads, 2);
    EXPECT_EQ(view.rowCount(), 0);
    EXPECT_EQ(view.deleteAllCount, 1);

    addRecords(list, 3);
    list.setFullPath(2, "/files/renamed.txt");
    list.setStatus(2, RenameStatus::Succeeded);
    CountingBoxes boxes("3", "4");
    previewNewNames(list, boxes, view);
    EXPECT_EQ(boxes.reads, 2);
    ASSERT_EQ(view.rowCount(), 3) << view.dump();
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(view.cellText(row, 2), list.at(row + 1).newName);
    EXPECT_EQ(view.cellText(1, 3), "/files/renamed.txt");
    EXPECT_EQ(view.cellText(1, 4), statusText(RenameStatus::Succeeded));
    EXPECT_EQ(list.at(2).fullPath, "/files/renamed.txt");
}

// How many random parts of pool characters the range allows.
long long possibleParts(int shortest, int longest)
{
    long long possible = 0;
    long long power = 1;
    for (int length = 1; length <= longest; ++length) {
        power *= distinctPoolCharacters;
        if (length >= shortest)
            possible += power;
    }
    return possible;
}

Text rangeText(int length) { return std::to_string(length); }

// Lists that take a share of the parts of a short range, planned twice with the real generator under a
// clock that moves on as the system's does. Planning without any stop finds a free part for every
// record there within a few thousand draws, so a stop must never fire: the names are those of planning
// without a stop under the same clock.
struct FillLevel {
    int shortest;
    int longest;
    double share;
    int previews;
};

void PrintTo(const FillLevel& level, std::ostream* out)
{
    *out << level.shortest << ".." << level.longest << " at " << level.share << ", " << level.previews << " previews";
}

class FillLevelTest : public RandomNamesTest, public ::testing::WithParamInterface<FillLevel> {
protected:
    // The plain rule without any stop: redraw while the part is taken.
    static void planWithoutStop(FileList& list, int shortest, int longest)
    {
        for (int position = 1; position <= list.count(); ++position) {
            Text candidate = generateRandomName(shortest, longest);
            while (isNameTaken(list, candidate))
                candidate = generateRandomName(shortest, longest);
            list.setNewName(position, candidate + "." + list.at(position).extension);
        }
    }
    // Far above the 8 million names that two previews at 90% take.
    static constexpr long long runaway = 40'000'000;
};

TEST_P(FillLevelTest, PreviewsGiveTheNamesOfPlanningWithoutAStop)
{
    const FillLevel level = GetParam();
    const int records = static_cast<int>(std::lround(level.share * static_cast<double>(possibleParts(level.shortest, level.longest))));

    std::vector<Text> withoutStop[2];
    {
        resetRandomState();
        tickEvery(drawsPerTick, runaway);
        FileList list;
        addRecords(list, records);
        for (int pass = 0; pass < level.previews; ++pass) {
            planWithoutStop(list, level.shortest, level.longest);
            for (int position = 1; position <= records; ++position)
                withoutStop[pass].push_back(list.at(position).newName);
        }
    }

    resetRandomState();
    tickEvery(drawsPerTick, runaway);
    FileList list;
    FakeListView view;
    addRecords(list, records);
    for (int pass = 0; pass < level.previews; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first preview" : "second preview");
        previewNewNames(list, FixedLengthBoxes(rangeText(level.shortest), rangeText(level.longest)), view);
        std::set<Text> parts;
        int duplicates = 0;
        int differing = 0;
        int firstDiffering = 0;
        for (int position = 1; position <= records; ++position) {
            duplicates += !parts.insert(partAt(list, position)).second;
            if (list.at(position).newName != withoutStop[pass][static_cast<std::size_t>(position - 1)]) {
                ++differing;
                firstDiffering = firstDiffering != 0 ? firstDiffering : position;
            }
        }
        EXPECT_EQ(duplicates, 0);
        EXPECT_EQ(differing, 0) << "names other than without a stop, the first at record " << firstDiffering;
    }
}

INSTANTIATE_TEST_SUITE_P(Shares, FillLevelTest,
    // The second preview, where the records' own parts count as well, at the ends of the table.
    ::testing::Values(FillLevel{2, 2, 0.35, 2}, FillLevel{2, 2, 0.50, 1}, FillLevel{2, 2, 0.70, 1},
        FillLevel{2, 2, 0.80, 1}, FillLevel{2, 2, 0.85, 1}, FillLevel{2, 2, 0.90, 2}, FillLevel{1, 2, 0.50, 2}),
    [](const ::testing::TestParamInfo<FillLevel>& info) {
        return "Lengths" + std::to_string(info.param.shortest) + "To" + std::to_string(info.param.longest) + "At"
            + std::to_string(std::lround(info.param.share * 100)) + "Percent";
    });

// As many records as the range allows parts: the generator reaches some of the last free parts only
// rarely and some never, and planning must still end, in the first preview and in the second, where
// every record holds a part when it is planned.
class FullRangeTest : public RandomNamesTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(FullRangeTest, BothPreviewsEndAndNoRecordGetsItsPartBack)
{
    const auto [shortest, longest] = GetParam();
    const auto records = static_cast<int>(possibleParts(shortest, longest));
    // Sound planning draws up to 13 million names for both previews here: the records planned before
    // one gives up, then up to 2 s of the clock each. A stop that no longer holds runs into this
    // within seconds.
    tickEvery(drawsPerTick, 20'000'000);
    FileList list;
    FakeListView view;
    addRecords(list, records);
    std::vector<Text> previous(static_cast<std::size_t>(records));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first preview" : "second preview");
        previewNewNames(list, FixedLengthBoxes(rangeText(shortest), rangeText(longest)), view);
        int ownPartBack = 0;
        int outOfRange = 0;
        for (int position = 1; position <= records; ++position) {
            const Text part = partAt(list, position);
            ownPartBack += part == previous[static_cast<std::size_t>(position - 1)];
            const auto length = static_cast<int>(part.size() / 2);
            outOfRange += !isPoolText(part) || length < shortest || length > longest;
            previous[static_cast<std::size_t>(position - 1)] = part;
        }
        EXPECT_EQ(ownPartBack, 0);
        EXPECT_EQ(outOfRange, 0);
        EXPECT_EQ(view.rowCount(), records);
        if (pass == 0 && longest == 1) {
            EXPECT_EQ(list.distinctPoolParts(1), distinctPoolCharacters) << "every character once";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, FullRangeTest,
    ::testing::Values(std::pair{1, 1}, std::pair{2, 2}, std::pair{1, 2}),
    [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
        return "Lengths" + std::to_string(info.param.first) + "To" + std::to_string(info.param.second);
    });

}  // namespace
}  // namespace quillet
