#pragma once

#include "platform/text.h"

#include <cstdint>
#include <string_view>

namespace quillet {

class FileList;
class ListView;

/// The texts of the two length boxes ("最小长度：" and "最大长度："), read at every use.
class LengthBoxes {
public:
    virtual ~LengthBoxes() = default;
    virtual Text minimumLengthText() const = 0;
    virtual Text maximumLengthText() const = 0;
};

struct LengthRange {
    int shortest = 0;
    int longest = 0;
};

/// The built-in pool: 1,306 two-byte GB2312 ideographs.
std::string_view characterPool();
/// True when the text is a run of pool characters only, as every drawn random part is ("" is one).
bool isPoolText(std::string_view text);

/// Both boxes through toInteger, the smaller value as shortest.
LengthRange readLengthRange(const LengthBoxes& boxes);

/// Reseeds, then one pool character by position (2 bytes).
Text randomPoolCharacter();
/// Reseeds, draws a length from shortest to longest, then that many pool characters.
Text generateRandomName(int shortest, int longest);
/// True when some record's planned name has this random part; "" is never taken.
bool isNameTaken(const FileList& list, std::string_view candidate);
/// What one pass of planning over a list knows of the generator: when the pass began by the clock, how
/// many names it has drawn, and whether a record of the pass has given up on the free parts, which then
/// count as out of reach for the rest of the pass. A pass plans records in list order and lives no
/// longer than one command.
class PlanningPass {
public:
    bool hasGivenUp() const { return m_givenUp; }

private:
    friend void planNewName(FileList& list, int position, int shortest, int longest, PlanningPass& pass);
    bool m_started = false;
    std::uint32_t m_startTick = 0;
    std::int64_t m_draws = 0;
    bool m_givenUp = false;
};

/// Gives the record at position a fresh newName: a random part no record holds, "." and its extension.
/// Where the generator misses every free part, the record keeps a part that another record holds.
void planNewName(FileList& list, int position, int shortest, int longest, PlanningPass& pass);
/// The same for a record planned in a pass of its own.
void planNewName(FileList& list, int position, int shortest, int longest);
/// Plans every record in list order with the range read once, then rebuilds the view.
void previewNewNames(FileList& list, const LengthBoxes& boxes, ListView& view);

}  // namespace quillet
