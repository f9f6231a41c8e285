#include "randomNames.h"

#include "fileList.h"
#include "platform/random.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillet {

extern const char characterPoolBytes[];
extern const std::size_t characterPoolSize;

namespace {

constexpr int characterBytes = 2;

std::size_t characterCode(std::string_view text, std::size_t offset)
{
    return static_cast<std::size_t>(static_cast<unsigned char>(text[offset])) << 8
        | static_cast<unsigned char>(text[offset + 1]);
}

constexpr int generatorOutputs = 32768;

struct PoolCharacters {
    std::bitset<65536> present;
    int distinct = 0;
    // How many of the generator's outputs give the rarest and the commonest character.
    int rarestOutputs = 0;
    int commonestOutputs = 0;
};

const PoolCharacters& poolCharacters()
{
    static const PoolCharacters characters = [] {
        PoolCharacters result;
        const std::string_view pool = characterPool();
        const std::size_t positions = pool.size() / characterBytes;
        std::vector<int> outputs(65536, 0);
        for (std::size_t offset = 0; offset + 1 < pool.size(); offset += characterBytes) {
            const std::size_t code = characterCode(pool, offset);
            if (!result.present[code]) {
                result.present[code] = true;
                ++result.distinct;
            }
            // A draw takes position 1 + r modulo the pool's size: the outputs r that land here.
            const std::size_t position = offset / characterBytes;
            outputs[code] += static_cast<int>((generatorOutputs - 1 - position) / positions + 1);
        }
        result.rarestOutputs = generatorOutputs;
        for (std::size_t code = 0; code < outputs.size(); ++code) {
            if (result.present[code]) {
                result.rarestOutputs = std::min(result.rarestOutputs, outputs[code]);
                result.commonestOutputs = std::max(result.commonestOutputs, outputs[code]);
            }
        }
        return result;
    }();
    return characters;
}

struct DrawnLengths {
    int lo = 0;
    int hi = 0;
};

// The lengths that a draw from the range can give, with the bounds taken as the length draw takes them.
DrawnLengths drawnLengths(int shortest, int longest)
{
    int lo = std::max(shortest, 0);
    int hi = std::max(longest, 0);
    if (lo > hi)
        std::swap(lo, hi);
    return {lo, hi};
}

// True when every random part that a draw from the range can give is already planned for some record.
// Then no redraw can find a free one, and the planning has to stop.
bool everyRandomPartTaken(const FileList& list, int shortest, int longest)
{
    const auto [lo, hi] = drawnLengths(shortest, longest);
    if (lo == 0)
        return false;  // the empty part can be drawn, and it is never taken
    const auto distinct = static_cast<std::uint64_t>(poolCharacters().distinct);
    for (int length = lo; length <= hi; ++length) {
        // The list can hold fewer than 2^31 parts; past that, the count of possible parts no longer
        // matters.
        std::uint64_t possible = 1;
        for (int i = 0; i < length && possible <= std::uint64_t{1} << 31; ++i)
            possible *= distinct;
        if (static_cast<std::uint64_t>(list.distinctPoolParts(length)) < possible)
            return false;
    }
    return true;
}

// How many redraws would miss every free part less than once in a million, were the draws independent.
// Each free part is taken to come with at least this chance: for one character, the rarest character's
// share of the generator's outputs (25 of 32,768), so a full one-character range still ends with every
// character once; for longer parts, an average part's chance, at most 1 in 123,201 (two characters).
// Each length counts with the share of the length draw that it gets; held parts take at most the
// commonest character's share (2,060) for each of their characters, which is what bounds the chance
// where few of many parts are held. A record gives up on the free parts no sooner than this, and once
// its pass has seen the generator miss them, no later.
std::int64_t redrawLimit(const FileList& list, int shortest, int longest)
{
    const double missOneInAMillion = std::log(1e6);
    const PoolCharacters& characters = poolCharacters();
    const double rarest = static_cast<double>(characters.rarestOutputs) / generatorOutputs;
    const double commonest = static_cast<double>(characters.commonestOutputs) / generatorOutputs;
    const double averageOfTwo = 1.0 / (static_cast<double>(characters.distinct) * characters.distinct);
    const auto [lo, hi] = drawnLengths(shortest, longest);
    const int lengths = hi - lo + 1;
    const double lengthChance = lengths == 1 ? 1.0 : static_cast<double>(generatorOutputs / lengths) / generatorOutputs;

    double freeChance = 0;
    double oneFreeShortest = 0;
    double possible = 1;  // distinct^length, with rarest^length and commonest^length beside it
    double rarestPart = 1;
    double commonestPart = 1;
    for (int length = 0; length <= hi; ++length) {
        if (length >= lo) {
            const double held = list.distinctPoolParts(length);
            const double freePart = std::max(rarestPart, std::min(averageOfTwo, 1.0 / possible));
            freeChance += lengthChance * std::max({(possible - held) * freePart, 1.0 - held * commonestPart, 0.0});
            if (length == lo)
                oneFreeShortest = lengthChance * freePart;
        }
        possible *= characters.distinct;
        rarestPart *= rarest;
        commonestPart *= commonest;
    }
    // Only a full range gives no chance at all, and the taken rule stops planning there first. Should
    // it ever not, the limit is still that of one free part of the shortest length.
    if (freeChance <= 0)
        freeChance = oneFreeShortest;
    return static_cast<std::int64_t>(std::min(std::ceil(missOneInAMillion / freeChance), 2147483647.0));
}

}  // namespace

std::string_view characterPool()
{
    return {characterPoolBytes, characterPoolSize};
}

bool isPoolText(std::string_view text)
{
    if (text.size() % characterBytes != 0)
        return false;
    const auto& characters = poolCharacters();
    for (std::size_t offset = 0; offset < text.size(); offset += characterBytes) {
        if (!characters.present[characterCode(text, offset)])
            return false;
    }
    return true;
}

LengthRange readLengthRange(const LengthBoxes& boxes)
{
    const int a = toInteger(boxes.minimumLengthText());
    const int b = toInteger(boxes.maximumLengthText());
    return {std::min(a, b), std::max(a, b)};
}

// One character by position from the generator as it stands.
static Text drawPoolCharacter()
{
    const int characters = static_cast<int>(characterPool().size()) / characterBytes;
    const int k = randomInRange(1, characters);
    return midText(characterPool(), characterBytes * k - 1, characterBytes);
}

Text randomPoolCharacter()
{
    setRandomSeed();
    return drawPoolCharacter();
}

Text generateRandomName(int shortest, int longest)
{
    // One reseed per name, and the characters from the generator's running sequence. Reseeding before
    // every character would tie them together: within one millisecond the reseed's seeds settle 256
    // apart, so each first output is the last plus 836 and a name's first character fixes the rest.
    // Names then repeat by the thousand and planning a long list stalls until the clock moves on.
    setRandomSeed();
    const int n = randomInRange(shortest, longest);
    // Room for the "." and a usual extension that planning appends, so the planned name needs no
    // second allocation.
    Text name;
    name.reserve(static_cast<std::size_t>(n) * characterBytes + 8);
    for (int i = 0; i < n; ++i)
        name += drawPoolCharacter();
    return name;
}

bool isNameTaken(const FileList& list, std::string_view candidate)
{
    return list.isRandomPartTaken(candidate);
}

namespace {

// The draws are not independent. Within one millisecond the reseeds settle on seeds 256 apart and
// walk a fixed path, which never gives some parts (5,113 of the 123,201 of two characters); only the
// first reseeds after the clock moves on leave it. A count worked out for independent draws therefore
// ends records that planning without a stop would serve within a millisecond or two. So a record gives
// up on the free parts only when it has missed them for many draws and the clock has moved on twice
// meanwhile, so that the draws of at least one whole new tick have missed as well.
//
// Measured on this planning with the system clock: the clock moves on once every 2,700 to 4,300 draws
// of two characters. Planned without a stop, lists that take up to 90% of the two-character parts, in
// a first or a second preview, and a one-or-two-character list at half, need at most 2,312 redraws for
// a record, the same in every run, since the path hardly depends on the clock. At 95% single records
// need 8,000, past that tens of thousands, and a full range keeps free parts that no draw gives.
// 6,000 redraws, over twice the most at 90%, make a full range give up at about 95% held, 1.2 to 2 s
// into the preview.
constexpr std::int64_t missedDrawsBeforeGivingUp = 6000;
constexpr int clockMovesBeforeGivingUp = 2;
// Should the clock stand still, a record still gives up after this many redraws.
constexpr std::int64_t missedDrawsWithoutTheClock = 500'000;
// Once a record has given up, the free parts count as out of reach for the rest of the pass: its later
// records keep to the count for independent draws, and share what is left of this much of the clock
// from the pass's start evenly, at the rate the pass has drawn so far; past it they keep their first
// draw. A full range ends within about two seconds so, in its second preview too, where the first few
// records already give up and the parts that the others let go are the ones left to find. With 1.5 s
// that second preview of a full two-character range left 35,000 to 67,000 duplicates, with 2 s 26,000.
constexpr std::uint32_t passMillisecondsAfterGivingUp = 2000;

struct PlanningPassClock {
    std::uint32_t elapsed = 0;  // ticks since the pass's first draw
    std::int64_t draws = 0;  // names the pass has drawn
};

// The redraws that a record of a pass that has given up may make.
std::int64_t redrawsAfterGivingUp(const PlanningPassClock& clock, std::int64_t independentCount, int recordsLeft)
{
    if (clock.elapsed >= passMillisecondsAfterGivingUp)
        return 0;
    const std::int64_t drawsPerTick = clock.draws / std::max<std::int64_t>(clock.elapsed, 1);
    const std::int64_t drawsLeft = drawsPerTick * (passMillisecondsAfterGivingUp - clock.elapsed);
    return std::min(independentCount, drawsLeft / std::max(recordsLeft, 1));
}

}  // namespace

void planNewName(FileList& list, int position, int shortest, int longest, PlanningPass& pass)
{
    // When nothing is free, or when the record gives up, it keeps a candidate that another record
    // holds: a duplicate name only makes that file's rename fail, and no file can be overwritten.
    const bool nothingFree = everyRandomPartTaken(list, shortest, longest);
    const std::string_view previous = randomPartOf(list.at(position).newName);
    Text candidate = generateRandomName(shortest, longest);
    ++pass.m_draws;
    if (!pass.m_started) {
        pass.m_started = true;
        pass.m_startTick = lastSeedTick();
    }
    if (!nothingFree && isNameTaken(list, candidate)) {
        // Worked out at the first redraw, which most records never need.
        std::int64_t redrawsLeft = redrawLimit(list, shortest, longest);
        if (!pass.m_givenUp)
            redrawsLeft = std::max(redrawsLeft, missedDrawsBeforeGivingUp);
        else
            redrawsLeft = redrawsAfterGivingUp({lastSeedTick() - pass.m_startTick, pass.m_draws}, redrawsLeft,
                list.count() - position + 1);
        std::int64_t redraws = 0;
        int clockMoves = 0;
        std::uint32_t tick = lastSeedTick();
        while (true) {
            if (redraws >= redrawsLeft
                && (pass.m_givenUp || clockMoves >= clockMovesBeforeGivingUp || redraws >= missedDrawsWithoutTheClock)) {
                pass.m_givenUp = true;
                break;
            }
            candidate = generateRandomName(shortest, longest);
            ++redraws;
            ++pass.m_draws;
            if (lastSeedTick() != tick) {
                tick = lastSeedTick();
                ++clockMoves;
            }
            if (!isNameTaken(list, candidate))
                break;
        }
    }
    // A part kept although taken is never the record's own previous one.
    while (!previous.empty() && candidate == previous) {
        candidate = generateRandomName(shortest, longest);
        ++pass.m_draws;
    }
    candidate += '.';
    candidate += list.at(position).extension;
    list.setNewName(position, std::move(candidate));
}

void planNewName(FileList& list, int position, int shortest, int longest)
{
    PlanningPass pass;
    planNewName(list, position, shortest, longest, pass);
}

void previewNewNames(FileList& list, const LengthBoxes& boxes, ListView& view)
{
    const LengthRange range = readLengthRange(boxes);
    const int n = list.count();
    PlanningPass pass;
    for (int position = 1; position <= n; ++position)
        planNewName(list, position, range.shortest, range.longest, pass);
    refreshFileList(list, view);
}

}  // namespace quillet
