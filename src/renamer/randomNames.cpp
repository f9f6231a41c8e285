#include "randomNames.h"

#include "fileList.h"
#include "platform/random.h"

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <cstdint>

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

struct PoolCharacters {
    std::bitset<65536> present;
    int distinct = 0;
};

const PoolCharacters& poolCharacters()
{
    static const PoolCharacters characters = [] {
        PoolCharacters result;
        const std::string_view pool = characterPool();
        for (std::size_t offset = 0; offset + 1 < pool.size(); offset += characterBytes) {
            const std::size_t code = characterCode(pool, offset);
            if (!result.present[code]) {
                result.present[code] = true;
                ++result.distinct;
            }
        }
        return result;
    }();
    return characters;
}

// True when every random part that a draw from the range can give is already planned for some record.
// Then no redraw can find a free one, and the planning has to stop.
bool everyRandomPartTaken(const FileList& list, int shortest, int longest)
{
    // The same bounds as the length draw takes them.
    int lo = std::max(shortest, 0);
    int hi = std::max(longest, 0);
    if (lo > hi)
        std::swap(lo, hi);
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
    // When nothing is free, the record keeps the candidate it drew although another record holds it:
    // a duplicate name only makes that file's rename fail, and no file can be overwritten.
    const bool nothingFree = everyRandomPartTaken(list, shortest, longest);
    Text candidate = generateRandomName(shortest, longest);
    while (!nothingFree && isNameTaken(list, candidate))
        candidate = generateRandomName(shortest, longest);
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
