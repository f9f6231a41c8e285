#include "text.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace quillet {

namespace {

// A byte with the top bit set starts a two-byte character, whatever follows; only a lone last
// byte stands by itself.
std::size_t characterLength(std::string_view text, std::size_t at)
{
    const bool leadByte = static_cast<unsigned char>(text[at]) >= 0x80;
    return leadByte && at + 1 < text.size() ? 2 : 1;
}

// Whether the delimiter stands at a position as whole characters of the text: a match that would
// end inside a two-byte character (a delimiter of one lead byte, say) is none.
bool delimiterAt(std::string_view text, std::size_t at, std::string_view delimiter)
{
    if (text.substr(at, delimiter.size()) != delimiter)
        return false;
    const std::size_t end = at + delimiter.size();
    while (at < end)
        at += characterLength(text, at);
    return at == end;
}

// Bytes [first, last] of a text, 1-based and inclusive, clipped to the text. 64-bit so that a
// start near INT_MAX plus a count cannot overflow.
Text bytesBetween(std::string_view text, std::int64_t first, std::int64_t last)
{
    first = std::max<std::int64_t>(first, 1);
    last = std::min<std::int64_t>(last, static_cast<std::int64_t>(text.size()));
    if (first > last)
        return {};
    return Text(text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)));
}

bool isFullWidth(std::string_view text, std::size_t at, unsigned char second)
{
    return at + 1 < text.size() && static_cast<unsigned char>(text[at]) == 0xA3
        && static_cast<unsigned char>(text[at + 1]) == second;
}

// The digit at a position and its length in bytes, ASCII or full-width; length 0 when there is none.
std::pair<int, std::size_t> digitAt(std::string_view text, std::size_t at)
{
    const unsigned char byte = static_cast<unsigned char>(text[at]);
    if (byte >= '0' && byte <= '9')
        return {byte - '0', 1};
    if (at + 1 < text.size() && byte == 0xA3) {
        const unsigned char second = static_cast<unsigned char>(text[at + 1]);
        if (second >= 0xB0 && second <= 0xB9)
            return {second - 0xB0, 2};
    }
    return {0, 0};
}

bool isWhiteSpace(char byte)
{
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

}  // namespace

TextList splitText(std::string_view text, std::string_view delimiter, std::optional<int> maxParts)
{
    TextList parts;
    const std::size_t limit = maxParts ? static_cast<std::size_t>(std::max(*maxParts, 0)) : SIZE_MAX;
    if (text.empty() || limit == 0)
        return parts;
    if (delimiter.empty()) {
        parts.emplace_back(text);
        return parts;
    }

    std::size_t partStart = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        // A delimiter counts only where a character begins, so a 0x5C that closes a two-byte
        // character never cuts.
        if (delimiterAt(text, at, delimiter)) {
            parts.emplace_back(text.substr(partStart, at - partStart));
            if (parts.size() == limit)
                return parts;
            at += delimiter.size();
            partStart = at;
            continue;
        }
        at += characterLength(text, at);
    }
    if (partStart < text.size())
        parts.emplace_back(text.substr(partStart));
    return parts;
}

Text leftText(std::string_view text, int count)
{
    return bytesBetween(text, 1, count);
}

Text rightText(std::string_view text, int count)
{
    const auto size = static_cast<std::int64_t>(text.size());
    return count <= 0 ? Text() : bytesBetween(text, size - count + 1, size);
}

Text midText(std::string_view text, int start, int count)
{
    return count <= 0 ? Text() : bytesBetween(text, start, static_cast<std::int64_t>(start) + count - 1);
}

Text toText(double value)
{
    // A rebuild of the list view numbers every row: whole numbers below 10^13 are their digits under
    // "%.13g" as well, without the cost of the formatter.
    if (value >= 0 && value < 1e13 && !std::signbit(value) && value == std::floor(value)) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint64_t>(value)).ptr;
        return Text(digits, end);
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.13g", value);
    return buffer;
}

int toInteger(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && isWhiteSpace(text[at]))
        ++at;

    bool negative = false;
    if (at < text.size()) {
        if (text[at] == '+' || text[at] == '-') {
            negative = text[at] == '-';
            at += 1;
        } else if (isFullWidth(text, at, 0xAB) || isFullWidth(text, at, 0xAD)) {
            negative = static_cast<unsigned char>(text[at + 1]) == 0xAD;
            at += 2;
        }
    }

    // Accumulate towards the sign's own limit so that INT_MIN is reached without overflowing.
    const std::int64_t bound = negative ? -static_cast<std::int64_t>(INT_MIN) : INT_MAX;
    std::int64_t magnitude = 0;
    while (at < text.size()) {
        const auto [digit, length] = digitAt(text, at);
        if (length == 0)
            break;
        magnitude = std::min(magnitude * 10 + digit, bound);
        at += length;
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace quillet
