// Reading integers: the same value as a plain reference reading, and a number's own text reads back.

#include "fuzzCheck.h"
#include "platform/text.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace quillet;

namespace {

// The reading rule written out the slow way: ASCII white space, one sign, digits, each of them ASCII
// or full-width (0xA3 followed by the ASCII byte + 0x80), the value held at the int range.
int referenceReading(std::string_view text)
{
    std::size_t at = 0;
    const auto fullWidth = [&](char ascii) {
        return at + 1 < text.size() && static_cast<unsigned char>(text[at]) == 0xA3
            && static_cast<unsigned char>(text[at + 1]) == static_cast<unsigned char>(ascii) + 0x80;
    };
    const auto take = [&](char ascii) {
        if (at < text.size() && text[at] == ascii) {
            at += 1;
            return true;
        }
        if (fullWidth(ascii)) {
            at += 2;
            return true;
        }
        return false;
    };
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    bool negative = false;
    if (take('-'))
        negative = true;
    else
        take('+');
    long long value = 0;
    for (bool more = true; more;) {
        more = false;
        for (char digit = '0'; digit <= '9'; ++digit) {
            if (take(digit)) {
                value = std::min<long long>(value * 10 + (digit - '0'), 1LL << 40);
                more = true;
                break;
            }
        }
    }
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int value = toInteger(text);
    FUZZ_CHECK(value == referenceReading(text));
    FUZZ_CHECK(toInteger(toText(value)) == value);
    return 0;
}
