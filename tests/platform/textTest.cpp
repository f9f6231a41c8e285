/*
 * Fixes how byte text in a Chinese multi-byte encoding is split, sliced and turned to and from
 * numbers. Splitting reads whole characters, so a separator byte inside a character does not cut,
 * whereas the slices count plain bytes and may cut a character in half. Tables of rows drive most
 * of the checks, with edges such as empty text, a lone lead byte and the limits of int.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

namespace quillet {
namespace {

// 淺 in GBK: its second byte is the byte of "\".
const Text qian = "\x9C\x5C";

struct SplitCase {
    const char* what;
    Text text;
    Text delimiter;
    // No value means no limit; 2 on a.b.c.d keeps a and b and drops the rest.
    std::optional<int> maxParts;
    TextList parts;
};

// GoogleTest finds this by argument-dependent lookup and prints the name of the row instead of its
// raw bytes.
void PrintTo(const SplitCase& row, std::ostream* out)
{
    *out << row.what;
}

class SplitTextTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTextTest, GivesTheParts)
{
    const SplitCase& row = GetParam();
    EXPECT_EQ(splitText(row.text, row.delimiter, row.maxParts), row.parts) << row.what;
}

// Some literals are broken after an escape, as in "\x9C\x5C" "a", because a hex escape takes in
// all hex digits that follow and a is one. A delimiter counts where a character starts: B0 A1 B0
// A1 contains A1 B0 from its second byte on, yet that straddles two characters and does not split.
// The empty piece after a last separator is dropped, so a.. gives a and one empty part.
INSTANTIATE_TEST_SUITE_P(Rows, SplitTextTest, testing::Values(
    SplitCase{"empty text", "", ".", {}, {}},
    SplitCase{"no separator", "abc", ".", {}, {"abc"}},
    SplitCase{"one separator", "a.b", ".", {}, {"a", "b"}},
    SplitCase{"leading and doubled separators give empty parts", ".a..b", ".", {}, {"", "a", "", "b"}},
    SplitCase{"a separator at the end adds no part", "a.b.", ".", {}, {"a", "b"}},
    SplitCase{"two separators at the end add one empty part", "a..", ".", {}, {"a", ""}},
    SplitCase{"the separator alone", ".", ".", {}, {""}},
    SplitCase{"second byte 0x5C never cuts", "a\\" + qian + "\\b", "\\", {}, {"a", qian, "b"}},
    SplitCase{"second byte 0x5C at the end", "a\\" + qian, "\\", {}, {"a", qian}},
    SplitCase{"0x80 takes the byte after it", "\x80.b", ".", {}, {"\x80.b"}},
    SplitCase{"0xFF takes the byte after it", "\xFF\\b", "\\", {}, {"\xFF\\b"}},
    SplitCase{"a lone last lead byte is a character", "a.\xB0", ".", {}, {"a", "\xB0"}},
    SplitCase{"a lead-byte delimiter matches only a lone last byte", "\x9C\x5C" "a\x9C", "\x9C", {},
              {"\x9C\x5C" "a"}},
    SplitCase{"four-byte character holds ASCII digits, not separators", "a\\\x95\x32\x82\x36\\b", "\\", {},
              {"a", "\x95\x32\x82\x36", "b"}},
    SplitCase{"maximum truncates the list", "a.b.c.d", ".", 2, {"a", "b"}},
    SplitCase{"maximum above the count", "a.b", ".", 5, {"a", "b"}},
    SplitCase{"maximum of zero", "a.b", ".", 0, {}},
    SplitCase{"empty delimiter gives the whole text", "a.b", "", {}, {"a.b"}},
    SplitCase{"several-byte delimiter", "a, b, c", ", ", {}, {"a", "b", "c"}},
    SplitCase{"several-byte delimiter read as whole characters", "\xB0\xA1\xB0\xA1" "x", "\xA1\xB0", {},
              {"\xB0\xA1\xB0\xA1" "x"}},
    SplitCase{"two-byte delimiter", "a\xA3\xAC" "b\xA3\xAC", "\xA3\xAC", {}, {"a", "b"}}));

struct SliceCase {
    const char* what;
    // A function pointer lets leftText and rightText share one table.
    Text (*slice)(std::string_view, int);
    Text text;
    int count;
    Text expected;
};

TEST(ByteSlices, LeftAndRightCountBytes)
{
    const SliceCase rows[] = {
        {"left 1", leftText, "abc", 1, "a"},
        {"left of empty", leftText, "", 1, ""},
        {"left past the end", leftText, "abc", 10, "abc"},
        {"left 0", leftText, "abc", 0, ""},
        {"left negative", leftText, "abc", -1, ""},
        {"left cuts a character", leftText, "\xB0\xA1", 1, "\xB0"},
        {"right 1", rightText, "abc", 1, "c"},
        {"right of empty", rightText, "", 1, ""},
        {"right past the end", rightText, "abc", INT_MAX, "abc"},
        {"right 0", rightText, "abc", 0, ""},
        {"right negative", rightText, "abc", INT_MIN, ""},
        {"right cuts a character", rightText, "a\xB0\xA1", 1, "\xA1"},
    };
    for (const SliceCase& row : rows)
        EXPECT_EQ(row.slice(row.text, row.count), row.expected) << row.what;
}

TEST(ByteSlices, MidCountsFromOne)
{
    struct Row {
        const char* what;
        Text text;
        int start;
        int count;
        Text expected;
    };
    // The slice covers positions start to start + count - 1, clipped to the text: start 0 with
    // count 2 covers 0 and 1, and position 1 alone exists, giving a. With INT_MAX twice that sum
    // exceeds int, and with INT_MIN and INT_MAX it stays below 1.
    const Row rows[] = {
        {"from the first byte", "abcdef", 1, 2, "ab"},
        {"a pool character", "\xB0\xA1\xB0\xA2\xB0\xA3", 3, 2, "\xB0\xA2"},
        {"past the end", "abc", 2, 10, "bc"},
        {"start past the end", "abc", 4, 1, ""},
        {"start before the text", "abc", 0, 2, "a"},
        {"start far before the text", "abc", INT_MIN, INT_MAX, ""},
        {"no overflow at the top", "abc", INT_MAX, INT_MAX, ""},
        {"count 0", "abc", 1, 0, ""},
        {"count negative", "abc", 2, -1, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(midText(row.text, row.start, row.count), row.expected) << row.what;
}

TEST(ToText, WritesPercentPoint13g)
{
    // Whole numbers take a quicker road than the formatter: both must agree on every side of it.
    const double values[] = {0.0, -0.0, 1.0, 100001.0, 1000000.0, 9999999999999.0, 1e13, 0.5, 1e6 + 0.5, -3.0,
                             1e300, 2147483648.0};
    for (const double value : values) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.13g", value);
        EXPECT_EQ(toText(value), expected) << value;
    }
    // -0.0 compares equal to 0.0, so a shortcut that looks at the value alone would lose its sign.
    // 1e13 has fourteen digits, one more than %.13g writes out, hence the exponent.
    EXPECT_EQ(toText(1.0), "1");
    EXPECT_EQ(toText(100001.0), "100001");
    EXPECT_EQ(toText(0.5), "0.5");
    EXPECT_EQ(toText(1e13), "1e+13");
    EXPECT_EQ(toText(-0.0), "-0");
}

TEST(ToInteger, ReadsTheLeadingInteger)
{
    struct Row {
        Text text;
        int expected;
    };
    // ASCII white space is skipped, one sign is taken, then digits of either width until something
    // else comes. A full-width digit is A3 followed by B0 plus its value, so A3 B1 A3 B0 A3 B0 is
    // 100, and A3 BA, just past 9, is no digit. Results outside int are clamped to the nearer
    // limit.
    const Row rows[] = {
        {"10", 10},
        {"", 0},
        {"abc", 0},
        {"  \t\n42", 42},
        {"+7", 7},
        {"-7", -7},
        {"- 7", 0},
        {"+-7", 0},
        {"12abc34", 12},
        {"007", 7},
        {"3.9", 3},
        {"\xA3\xB1\xA3\xB0\xA3\xB0", 100},       // full-width 100
        {"\xA3\xAD\xA3\xB5", -5},                // full-width minus, full-width 5
        {"\xA3\xAB" "8", 8},                     // full-width plus, ASCII 8
        {"1\xA3\xB2" "3", 123},                  // ASCII and full-width digits mixed
        {"\xA3\xBA", 0},                         // full-width colon is no digit
        {"\xA3", 0},                             // a lone lead byte
        {"\xA1\xA1" "5", 0},                     // full-width space is not white space
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"-99999999999999999999", INT_MIN},
    };
    for (const Row& row : rows)
        EXPECT_EQ(toInteger(row.text), row.expected) << "text: \"" << row.text << "\"";
}

}  // namespace
}  // namespace quillet
