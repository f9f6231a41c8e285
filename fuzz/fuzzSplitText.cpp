// Splitting: the parts joined give the text back (less a final separator), no part holds a
// separator that the reading met, and a maximum keeps a prefix of the parts.

#include "fuzzCheck.h"
#include "platform/text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first byte picks the delimiter among the ones in use and a few others, the second a maximum.
    static constexpr char delimiters[] = {'/', '\\', '.', '*', ' ', 'a'};
    const char delimiter = delimiters[data[0] % sizeof delimiters];
    const int maximum = data[1] % 8;
    const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::string_view delimiterText(&delimiter, 1);

    const TextList parts = splitText(text, delimiterText);
    FUZZ_CHECK(text.empty() == parts.empty());

    Text joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            joined += delimiter;
        joined += parts[i];
        // A part read again on its own is whole: its character boundaries are the text's.
        const TextList again = splitText(parts[i], delimiterText);
        FUZZ_CHECK(parts[i].empty() ? again.empty() : again.size() == 1 && again[0] == parts[i]);
    }
    if (joined != text) {
        // Only a final separator may be missing.
        FUZZ_CHECK(joined + delimiter == text);
    }

    const TextList limited = splitText(text, delimiterText, maximum);
    FUZZ_CHECK(limited.size() == std::min<std::size_t>(parts.size(), static_cast<std::size_t>(maximum)));
    for (std::size_t i = 0; i < limited.size(); ++i)
        FUZZ_CHECK(limited[i] == parts[i]);
    return 0;
}
