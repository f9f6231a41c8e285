#include "encoding.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <stdexcept>
#include <utility>

namespace quillet {

namespace {

// Opening a conversion looks up and links its tables, which costs far more than converting a name;
// a scan or a rename pass converts every name it meets. So each direction is opened once per thread
// and set back to its initial state before every use.
class Conversion {
public:
    Conversion(const char* to, const char* from) : m_descriptor(iconv_open(to, from)) {}
    ~Conversion()
    {
        if (isOpen())
            iconv_close(m_descriptor);
    }
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    bool isOpen() const { return m_descriptor != reinterpret_cast<iconv_t>(-1); }
    iconv_t descriptor()
    {
        iconv(m_descriptor, nullptr, nullptr, nullptr, nullptr);
        return m_descriptor;
    }

private:
    iconv_t m_descriptor;
};

// Both encodings write the bytes below 0x80 as themselves, so a text made of them alone is its own
// conversion.
bool isAscii(std::string_view input)
{
    for (const char byte : input) {
        if (static_cast<unsigned char>(byte) >= 0x80)
            return false;
    }
    return true;
}

// One conversion, whole or not at all: any byte that iconv cannot read or write fails it.
std::optional<std::string> convert(Conversion& conversion, std::string_view input)
{
    if (isAscii(input))
        return std::string(input);
    if (!conversion.isOpen())
        return std::nullopt;
    iconv_t descriptor = conversion.descriptor();

    std::string output;
    output.resize(input.size() * 2 + 8);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    std::size_t written = 0;
    bool ok = true;
    while (inLeft > 0) {
        char* out = output.data() + written;
        std::size_t outLeft = output.size() - written;
        const std::size_t result = iconv(descriptor, &in, &inLeft, &out, &outLeft);
        written = output.size() - outLeft;
        if (result != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG) {
            output.resize(output.size() * 2);
            continue;
        }
        ok = false;  // EILSEQ or EINVAL: not a text of the source encoding
        break;
    }
    if (!ok)
        return std::nullopt;
    output.resize(written);
    return output;
}

// The text of each character of the basic plane as far as it has been met, packed as big-endian
// bytes: a two-byte code in the top half, a four-byte code (its second byte a digit) whole.
// Neither encoding keeps a state and both are read one character at a time from the start, so a
// name leads back to itself exactly when each of its characters does on its own: the answer for a
// character holds for every name. Every thread that fills an entry writes the same value.
constexpr std::uint32_t notYetMet = 0;
constexpr std::uint32_t notExact = 1;
std::array<std::atomic<std::uint32_t>, 0x10000> basicPlaneTexts{};

bool isDigit(unsigned char byte)
{
    return byte >= 0x30 && byte <= 0x39;
}

bool isLeadByte(unsigned char byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

std::optional<Text> roundTripText(std::string_view utf8)
{
    std::optional<Text> text = textFromUtf8(utf8);
    if (!text)
        return std::nullopt;
    const std::optional<std::string> back = textToUtf8(*text);
    if (!back || *back != utf8)
        return std::nullopt;
    return text;
}

// Anything but a plain two- or four-byte code is left to the conversion of the whole name.
std::uint32_t packedTextOf(std::string_view character)
{
    const std::optional<Text> text = roundTripText(character);
    if (!text)
        return notExact;
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>((*text)[at]); };
    if (text->size() == 2 && isLeadByte(byte(0)) && !isDigit(byte(1)))
        return std::uint32_t{byte(0)} << 24 | std::uint32_t{byte(1)} << 16;
    if (text->size() == 4 && isLeadByte(byte(0)) && isDigit(byte(1)) && isLeadByte(byte(2)) && isDigit(byte(3)))
        return std::uint32_t{byte(0)} << 24 | std::uint32_t{byte(1)} << 16 | std::uint32_t{byte(2)} << 8 | byte(3);
    return notExact;
}

// The length of the well-formed UTF-8 sequence of two or three bytes at the start of the input,
// and its code point; length 0 for anything else (ASCII, four bytes, ill-formed).
std::pair<std::size_t, char32_t> basicPlaneCharacterAt(std::string_view utf8, std::size_t at)
{
    const auto byte = [&](std::size_t offset) { return static_cast<unsigned char>(utf8[at + offset]); };
    const auto isTrail = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    const std::size_t left = utf8.size() - at;
    const unsigned char lead = byte(0);
    if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && isTrail(byte(1)))
        return {2, char32_t(lead & 0x1F) << 6 | (byte(1) & 0x3F)};
    if (lead >= 0xE0 && lead <= 0xEF && left >= 3 && isTrail(byte(1)) && isTrail(byte(2))) {
        const char32_t c = char32_t(lead & 0x0F) << 12 | char32_t(byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
        // Overlong forms and surrogates are no characters.
        if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))
            return {0, 0};
        return {3, c};
    }
    return {0, 0};
}

std::optional<std::string> wholeTextToUtf8(std::string_view text)
{
    thread_local Conversion toUtf8("UTF-8", "GB18030");
    return convert(toUtf8, text);
}

// The UTF-8 of each two-byte character as far as it has been met: its length in the top byte, its
// bytes below. A four-byte code always has an ASCII digit second, which no trail byte here is, and
// the decoder keeps no state, so a text converts as its characters do one by one. A character that
// does not convert on its own, or would take more than three bytes, leaves the whole text to iconv.
constexpr unsigned char firstTrailByte = 0x40;
constexpr unsigned char lastTrailByte = 0xFE;
constexpr std::size_t trailBytes = lastTrailByte - firstTrailByte + 1;
std::array<std::atomic<std::uint32_t>, (0xFE - 0x81 + 1) * trailBytes> twoByteTexts{};

std::uint32_t packedUtf8Of(std::string_view character)
{
    const std::optional<std::string> utf8 = wholeTextToUtf8(character);
    if (!utf8 || utf8->empty() || utf8->size() > 3)
        return notExact;
    std::uint32_t packed = static_cast<std::uint32_t>(utf8->size()) << 24;
    for (std::size_t i = 0; i < utf8->size(); ++i)
        packed |= std::uint32_t{static_cast<unsigned char>((*utf8)[i])} << (16 - 8 * i);
    return packed;
}

}  // namespace

std::optional<Text> exactTextFromUtf8(std::string_view utf8)
{
    // Names longer than any host name allows, and every name with a character beyond the basic plane
    // or an ill-formed byte, take the two conversions; the answer is the same either way.
    constexpr std::size_t longestName = 1024;
    if (utf8.size() > longestName)
        return roundTripText(utf8);
    // No character of the basic plane takes more than twice its UTF-8 length.
    char buffer[2 * longestName];
    std::size_t written = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        if (static_cast<unsigned char>(utf8[at]) < 0x80) {
            buffer[written++] = utf8[at++];
            continue;
        }
        const auto [length, c] = basicPlaneCharacterAt(utf8, at);
        if (length == 0)
            return roundTripText(utf8);
        std::atomic<std::uint32_t>& entry = basicPlaneTexts[c];
        std::uint32_t packed = entry.load(std::memory_order_relaxed);
        if (packed == notYetMet) {
            packed = packedTextOf(utf8.substr(at, length));
            entry.store(packed, std::memory_order_relaxed);
        }
        if (packed == notExact)
            return roundTripText(utf8);
        buffer[written++] = static_cast<char>(packed >> 24);
        buffer[written++] = static_cast<char>(packed >> 16);
        if (isDigit(static_cast<unsigned char>(packed >> 16))) {
            buffer[written++] = static_cast<char>(packed >> 8);
            buffer[written++] = static_cast<char>(packed);
        }
        at += length;
    }
    return Text(buffer, written);
}

bool appendUtf8Of(std::string_view text, std::string& out)
{
    const std::size_t start = out.size();
    // A two-byte character never takes more than three bytes of UTF-8.
    out.resize(start + text.size() + text.size() / 2);
    char* write = out.data() + start;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            *write++ = text[at++];
            continue;
        }
        std::uint32_t packed = notExact;
        if (isLeadByte(lead) && at + 1 < text.size()) {
            const auto trail = static_cast<unsigned char>(text[at + 1]);
            if (trail >= firstTrailByte && trail <= lastTrailByte) {
                std::atomic<std::uint32_t>& entry = twoByteTexts[(lead - 0x81) * trailBytes + (trail - firstTrailByte)];
                packed = entry.load(std::memory_order_relaxed);
                if (packed == notYetMet) {
                    packed = packedUtf8Of(text.substr(at, 2));
                    entry.store(packed, std::memory_order_relaxed);
                }
            }
        }
        if (packed == notExact) {
            // Anything else (a four-byte character, an ill-formed byte) through iconv, whole.
            out.resize(start);
            const std::optional<std::string> whole = wholeTextToUtf8(text);
            if (!whole)
                return false;
            out += *whole;
            return true;
        }
        const std::size_t length = packed >> 24;
        for (std::size_t i = 0; i < length; ++i)
            *write++ = static_cast<char>(packed >> (16 - 8 * i));
        at += 2;
    }
    out.resize(static_cast<std::size_t>(write - out.data()));
    return true;
}

std::optional<std::string> textToUtf8(std::string_view text)
{
    std::optional<std::string> utf8(std::in_place);
    if (!appendUtf8Of(text, *utf8))
        return std::nullopt;
    return utf8;
}

std::optional<Text> textFromUtf8(std::string_view utf8)
{
    thread_local Conversion fromUtf8("GB18030", "UTF-8");
    return convert(fromUtf8, utf8);
}

Text gbk(std::string_view utf8)
{
    auto text = textFromUtf8(utf8);
    if (!text)
        throw std::invalid_argument("not a text GB18030 can hold: " + std::string(utf8));
    return *text;
}

}  // namespace quillet
