/*
 * Checks the conversions between UTF-8 and the program's GB18030 text with fixed rows, whose bytes
 * are written out, and with sweeps over code points and two-byte codes. utf8Of builds the input
 * for the sweeps, roundTrip gives the answer expected of exactTextFromUtf8, and plainUtf8Of is a
 * separate iconv conversion to compare textToUtf8 with. A conversion that fails is expected to
 * give nullopt, not partial output.
 */
#include "platform/encoding.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <iconv.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillet {
namespace {

struct RoundTrip {
    const char* what;
    std::string utf8;
    Text text;
};

// GoogleTest finds this function by argument-dependent look-up and names the row by its label;
// otherwise it would print the struct's raw bytes.
void PrintTo(const RoundTrip& row, std::ostream* out)
{
    *out << row.what;
}

class EncodingRoundTripTest : public testing::TestWithParam<RoundTrip> {};

TEST_P(EncodingRoundTripTest, ConvertsBothWays)
{
    const RoundTrip& row = GetParam();
    // The conversions give an optional, so comparing with the plain value fails on a missing
    // result as well as on a wrong one.
    EXPECT_EQ(textFromUtf8(row.utf8), row.text) << row.what;
    EXPECT_EQ(textToUtf8(row.text), row.utf8) << row.what;
}

// The NUL row states its length, since the literal alone would end at the NUL and leave "a". The
// 0x5C rows hold a character whose second byte is an ASCII backslash, which must not be taken for
// a character of its own.
INSTANTIATE_TEST_SUITE_P(Rows, EncodingRoundTripTest, testing::Values(
    RoundTrip{"empty", "", ""},
    RoundTrip{"ASCII", "photo 01.jpg", "photo 01.jpg"},
    RoundTrip{"an embedded NUL byte", std::string("a\0b", 3), std::string("a\0b", 3)},
    RoundTrip{"GBK ideographs", "操作完成！", "\xB2\xD9\xD7\xF7\xCD\xEA\xB3\xC9\xA3\xA1"},
    RoundTrip{"GBK character with 0x5C second byte", "淺", "\x9C\x5C"},
    RoundTrip{"euro sign", "€", "\xA2\xE3"},
    RoundTrip{"four bytes in the basic plane", "\u0080", "\x81\x30\x81\x30"},
    RoundTrip{"emoji", "😀", "\x94\x39\xFC\x36"},
    RoundTrip{"CJK extension B", "𠀀", "\x95\x32\x82\x36"},
    RoundTrip{"last code point", "\U0010FFFF", "\xE3\x32\x9A\x35"},
    RoundTrip{"mixed", "a/淺😀.txt", "a/\x9C\x5C\x94\x39\xFC\x36.txt"}));

// The well-formed UTF-8 of a code point.
std::string utf8Of(char32_t c)
{
    if (c < 0x80)
        return {char(c)};
    // Shifts bind tighter than & and |, so the lead byte is 0xC0 | (c >> 6); U+0080 gives C2 80.
    if (c < 0x800)
        return {char(0xC0 | c >> 6), char(0x80 | (c & 0x3F))};
    // U+6DFA gives E6 B7 BA. Surrogates are not refused: U+D800 gives the ill-formed ED A0 80, so
    // a caller that needs valid input must skip them.
    if (c < 0x10000)
        return {char(0xE0 | c >> 12), char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
    // U+1F600 gives F0 9F 98 80.
    return {char(0xF0 | c >> 18), char(0x80 | (c >> 12 & 0x3F)), char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
}

// A file name must come back from its text exactly, or a renamed file could not be found again.
TEST(Encoding, EveryEncodableCodePointRoundTrips)
{
    int unencodable = 0;
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        // Surrogates have no well-formed UTF-8.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const std::string utf8 = utf8Of(c);
        const auto text = textFromUtf8(utf8);
        if (!text) {
            ++unencodable;
            continue;
        }
        // ASSERT ends the test at the first mismatch, so a broken conversion does not print over a
        // million failures.
        ASSERT_EQ(textToUtf8(*text), utf8) << "U+" << std::hex << static_cast<unsigned>(c);
    }
    // Only the handful of private-use characters that glibc's GB18030 leaves out.
    EXPECT_LT(unencodable, 100);
}

// The text that a name converts to, when it converts back to exactly the same bytes.
std::optional<Text> roundTrip(const std::string& utf8)
{
    const auto text = textFromUtf8(utf8);
    // An empty result of the way back also differs from utf8, so one comparison covers both a
    // failed and an inexact return.
    if (!text || textToUtf8(*text) != utf8)
        return std::nullopt;
    return text;
}

// Every character of the basic plane and a sample of the others, and ill-formed neighbours
// (overlong, surrogate, cut short), inside a name; twice, since the answer for a character is kept
// after its first meeting.
TEST(Encoding, ExactTextIsTheRoundTripForEveryCharacter)
{
    std::vector<std::string> names;
    // The step is 1 up to U+FFFF and 61 from U+10000 on. Surrogates are not skipped here, as they
    // serve as ill-formed input.
    for (char32_t c = 1; c <= 0x10FFFF; c += c < 0x10000 ? 1 : 61) {
        const std::string utf8 = utf8Of(c);
        names.push_back("a" + utf8 + ".txt");
        if (c < 0x10000 && c % 7 == 0) {
            // Losing its last byte cuts a multi-byte character short before the "x"; a one-byte
            // character leaves just a valid "x".
            names.push_back(utf8.substr(0, utf8.size() - 1) + "x");
            // After E0 a valid second byte lies in A0 to BF. The mask 0x1F keeps it in 80 to 9F,
            // so the sequence is overlong: c = 7 gives E0 80 87.
            names.push_back("\xE0" + std::string{char(0x80 | (c >> 6 & 0x1F)), char(0x80 | (c & 0x3F))});
        }
    }
    for (int round = 0; round < 2; ++round) {
        for (const std::string& name : names)
            ASSERT_EQ(exactTextFromUtf8(name), roundTrip(name)) << testing::PrintToString(name);
    }
}

TEST(Encoding, ExactTextOfNamesIsTheRoundTrip)
{
    // "\xE6" and "a\x97" are separate literals because a hex escape takes in every hex digit that
    // follows, and "a" is one. The long row with a bad byte has it after 1800 good ones, so late
    // failure must still void the whole name.
    const std::pair<const char*, std::string> rows[] = {
        {"empty", ""},
        {"ASCII", "photo 01.jpg"},
        {"GBK ideographs", "会议记录-notes 17.docx"},
        {"character with 0x5C second byte", "淺.txt"},
        {"Latin with accents", "Café déjà vu.mp3"},
        {"Cyrillic and Greek", "Отчёт αβγ.pdf"},
        {"full-width forms", "（草稿）１２３.txt"},
        {"emoji among ideographs", "照片😀旅行.jpg"},
        {"CJK extension B", "𠀀𠀁.txt"},
        {"private use that GB18030 cannot hold", "a\uE78D.txt"},
        {"private use that it can", "a\uE000.txt"},
        {"noncharacters", "\uFFFE\uFFFF"},
        {"last character of the plane before a surrogate", "\uD7FF"},
        {"surrogate", "a\xED\xA0\x80"},
        {"overlong", "a\xE0\x80\xAF"},
        {"overlong two bytes", "\xC1\xBF"},
        {"cut short", "照片\xE6\x97"},
        {"lone continuation", "照\x80片"},
        {"lead byte before ASCII", "\xE6" "a\x97"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
        {"byte 0xFF", "\xFF"},
        {"very long ideographs", [] { std::string s; for (int i = 0; i < 600; ++i) s += "照"; return s; }()},
        {"very long ideographs with one bad byte", [] { std::string s; for (int i = 0; i < 600; ++i) s += "照"; return s + "\xFF"; }()},
        {"name at the host limit", [] { std::string s; for (int i = 0; i < 85; ++i) s += "\u0080"; return s; }()},
    };
    for (const auto& [what, utf8] : rows)
        EXPECT_EQ(exactTextFromUtf8(utf8), roundTrip(utf8)) << what;
    // The loop above takes its expected values from the program's own conversions, so an error
    // common to both would pass; these three answers are fixed.
    EXPECT_EQ(exactTextFromUtf8("淺.txt"), Text("\x9C\x5C.txt"));
    EXPECT_EQ(exactTextFromUtf8("a\u0080"), Text("a\x81\x30\x81\x30"));
    EXPECT_EQ(exactTextFromUtf8("a\xE0\x80\xAF"), std::nullopt);
}

TEST(Encoding, InvalidUtf8GivesNoText)
{
    const std::pair<const char*, std::string> rows[] = {
        {"lone continuation byte", "a\x80" "b"},
        {"overlong slash", "a\xC0\xAF" "b"},
        {"surrogate", "\xED\xA0\x80"},
        {"truncated at the end", "abc\xE4\xB8"},
        {"byte 0xFF", "\xFF"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
        {"invalid after valid text", "操作完成\xC3"},
        {"private use that GB18030 cannot hold", "\uE78D"},
    };
    for (const auto& [what, utf8] : rows) {
        EXPECT_EQ(textFromUtf8(utf8), std::nullopt) << what;
        // gbk reports by exception the same input for which textFromUtf8 gives nullopt.
        EXPECT_THROW(gbk(utf8), std::invalid_argument) << what;
    }
}

TEST(Encoding, InvalidGb18030GivesNoText)
{
    // Lead bytes run from 0x81 to 0xFE, which rules out 0x80 and 0xFF. E3 32 9A 36 is one past E3
    // 32 9A 35, the code of U+10FFFF.
    const std::pair<const char*, Text> rows[] = {
        {"lone lead byte at the end", "abc\x81"},
        {"lead byte before a space", "\x81\x20"},
        {"byte 0x80", "\x80"},
        {"byte 0xFF", "a\xFF" "b"},
        {"truncated four-byte character", "\x81\x30\x81"},
        {"four-byte character with a bad third byte", "\x81\x30\x20\x30"},
        {"four-byte code between the planes", "\x84\x31\xA5\x30"},
        {"four-byte code beyond U+10FFFF", "\xE3\x32\x9A\x36"},
        {"invalid after valid text", "\xB2\xD9\xD7\xF7\xCD"},
    };
    for (const auto& [what, text] : rows)
        EXPECT_EQ(textToUtf8(text), std::nullopt) << what;
}

// iconv over the whole text at once, apart from the program's own conversion, to hold it against.
std::optional<std::string> plainUtf8Of(const Text& text)
{
    const iconv_t descriptor = iconv_open("UTF-8", "GB18030");
    if (descriptor == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    // One, two or four input bytes become at most one, three or four UTF-8 bytes, so four per
    // input byte is enough and iconv cannot run out of room.
    std::string output(text.size() * 4 + 8, '\0');
    // iconv's signature wants a non-const pointer, but it only reads the input.
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    const std::size_t result = iconv(descriptor, &in, &inLeft, &out, &outLeft);
    iconv_close(descriptor);
    // This covers both an invalid sequence and one cut short at the end of the text.
    if (result == static_cast<std::size_t>(-1))
        return std::nullopt;
    // outLeft counts the unused bytes at the end of the buffer.
    output.resize(output.size() - outLeft);
    return output;
}

// Every two-byte code, alone and inside a name, and its ill-formed neighbours; twice, since the
// answer for a character is kept after its first meeting.
TEST(Encoding, TextToUtf8IsThePlainConversionForEveryTwoByteCode)
{
    std::vector<Text> texts;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        // The range includes 0x7F, which is no valid second byte, so ill-formed pairs are compared
        // too.
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const Text code{char(lead), char(trail)};
            texts.push_back(code);
            // The known character B0 A1 after the code shows whether the conversion goes on at the
            // right byte.
            texts.push_back("a" + code + "\xB0\xA1.txt");
            // The code is met twice in one text, and the lone lead byte at the end must make the
            // whole text fail.
            texts.push_back(code + code + "\x81");
        }
        const Text leadByte(1, char(lead));
        texts.push_back(leadByte);
        texts.push_back("\xB0\xA1" + leadByte);
        // 0x00, 0x20, 0x3F, 0x7F and 0xFF cannot follow a lead byte in a two-byte code, while 0x80
        // can.
        for (const char after : {'\x00', '\x20', '\x3F', '\x7F', '\x80', '\xFF'})
            texts.push_back("a" + leadByte + after + "b");
        // With lead 0x81 this is the four-byte code of U+0080; the next text stops such a code
        // after two bytes.
        texts.push_back(leadByte + "\x30\x81\x30");
        texts.push_back("\xB0\xA1" + leadByte + "\x30");
    }
    const Text others[] = {
        "", "photo 01.jpg", "\x80", "a\xFF", "\xB0\xA1\x80", "\x81\x30\x81\x30",
        "a\x9C\x5C\x94\x39\xFC\x36.txt", "\x84\x31\xA5\x30", "\xE3\x32\x9A\x36",
    };
    texts.insert(texts.end(), std::begin(others), std::end(others));
    for (int round = 0; round < 2; ++round) {
        for (const Text& text : texts)
            ASSERT_EQ(textToUtf8(text), plainUtf8Of(text)) << testing::PrintToString(text);
    }
}

TEST(Encoding, LongTextsConvertWhole)
{
    std::string utf8;
    Text text;
    // Each turn adds 8 bytes of UTF-8 and 7 of GB18030, so the texts grow to 160,000 and 140,000
    // bytes with characters of one, two and four bytes mixed.
    for (int i = 0; i < 20000; ++i) {
        utf8 += "a淺😀";
        text += "a\x9C\x5C\x94\x39\xFC\x36";
    }
    EXPECT_EQ(textFromUtf8(utf8), text);
    EXPECT_EQ(textToUtf8(text), utf8);
    // One unfinished character at the very end must void everything converted before it.
    EXPECT_EQ(textToUtf8(text + "\x81"), std::nullopt);
}

}  // namespace
}  // namespace quillet
