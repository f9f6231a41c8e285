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

// How many times planning one record may redraw. The generator is not the even, independent source
// that the taken rule counts on: within one millisecond every reseed after the first few gives a seed
// with the same low byte, and draws from those seeds never give some parts (5,113 of the 123,201 of
// two characters), so a record can be left with free parts that no draw will give. Past the limit
// the record keeps its draw.
//
// The limit is the number of draws that miss every free part less than once in a million, when each
// free part comes with at least this chance: for one character, the rarest character's share of the
// generator's outputs (25 of 32,768), so a full one-character range still ends with every character
// once; for longer parts, an average part's chance, at most 1 in 123,201 (two characters). A rarer
// part is past ordinary luck: two of the rarest characters come once in 1.7 million draws, and a full
// two-character range would spend seconds on them alone. Each length counts with the share of the
// length draw that it gets; held parts take at most the commonest character's share (2,060) for each
// of their characters, which is what bounds the chance where few of many parts are held.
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

void planNewName(FileList& list, int position, int shortest, int longest)
{
    // When nothing is free, or when the redraws reach their limit, the record keeps the candidate it
    // drew although another record holds it: a duplicate name only makes that file's rename fail,
    // and no file can be overwritten.
    const bool nothingFree = everyRandomPartTaken(list, shortest, longest);
    std::int64_t redrawsLeft = -1;  // worked out at the first redraw, which most records never need
    Text candidate = generateRandomName(shortest, longest);
    while (!nothingFree && isNameTaken(list, candidate)) {
        if (redrawsLeft < 0)
            redrawsLeft = redrawLimit(list, shortest, longest);
        if (redrawsLeft-- == 0)
            break;
        candidate = generateRandomName(shortest, longest);
    }
    candidate += '.';
    candidate += list.at(position).extension;
    list.setNewName(position, std::move(candidate));
}

void previewNewNames(FileList& list, const LengthBoxes& boxes, ListView& view)
{
    const LengthRange range = readLengthRange(boxes);
    const int n = list.count();
    for (int position = 1; position <= n; ++position)
        planNewName(list, position, range.shortest, range.longest);
    refreshFileList(list, view);
}

}  // namespace quillet
