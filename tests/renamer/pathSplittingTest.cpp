#include "renamer/pathSplitting.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

// Runs of one-byte characters, and characters whose bytes a byte-wise split would misread.
const Text A = "ab";
const Text B = "cd";
const Text C = "ef";
const Text qian = "\x9C\x5C";             // 淺: second byte is the byte of "\"
const Text lead80 = "\x80";               // any top-bit byte starts a two-byte character
const Text emoji = "\x94\x39\xFC\x36";    // 😀 in GB18030
const Text extensionB = "\x95\x32\x82\x36";  // 𠀀, CJK extension B
const Text sep = "/";

struct ExtensionCase {
    Text name;
    Text extension;
};

void PrintTo(const ExtensionCase& row, std::ostream* out)
{
    *out << testing::PrintToString(row.name) << " -> " << testing::PrintToString(row.extension);
}

// The rule as the split states it: the last part, when there are two or more.
Text extensionBySplit(const Text& name)
{
    if (name.empty())
        return {};
    const TextList parts = splitText(name, ".");
    return parts.size() < 2 ? Text("*") : parts.back();
}

class ExtensionOfTest : public testing::TestWithParam<ExtensionCase> {};

TEST_P(ExtensionOfTest, GivesTheTextAfterTheLastDot)
{
    const ExtensionCase& row = GetParam();
    const Text extension = extensionOf(row.name);
    EXPECT_EQ(extension, row.extension) << "name: \"" << row.name << "\"";
    EXPECT_EQ(extension, extensionBySplit(row.name)) << "name: \"" << row.name << "\"";

    // A new name keeps the extension because the name is its stem, ".", and extensionOf of it.
    if (!row.name.empty() && row.extension != "*" && !row.name.ends_with('.')) {
        EXPECT_TRUE(row.name.ends_with("." + extension)) << "name: \"" << row.name << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ExtensionOfTest, testing::Values(
    ExtensionCase{"", ""},
    ExtensionCase{A, "*"},
    ExtensionCase{A + "." + B, B},
    ExtensionCase{A + "." + B + "." + C, C},
    ExtensionCase{A + ".", "*"},
    ExtensionCase{A + "." + B + ".", B},
    ExtensionCase{A + "..", ""},
    ExtensionCase{A + ".." + B, B},
    ExtensionCase{A + "." + B + "..", ""},
    ExtensionCase{"." + B, B},
    ExtensionCase{"." + B + ".", B},
    ExtensionCase{".", "*"},
    ExtensionCase{"..", ""},
    ExtensionCase{qian + "." + B, B},
    ExtensionCase{lead80 + "." + B, "*"},
    ExtensionCase{lead80 + A + "." + B, B},
    ExtensionCase{emoji + "." + B, B},
    ExtensionCase{A + "." + extensionB, extensionB},
    ExtensionCase{A + emoji + extensionB, "*"},
    ExtensionCase{"\x81", "*"},
    ExtensionCase{A + ".\x81", "\x81"},
    ExtensionCase{A + "." + B + "\x81", B + "\x81"},
    ExtensionCase{A + ".\x81.", "\x81."},
    ExtensionCase{A + "." + B + "\x81x.", B + "\x81x"},
    ExtensionCase{A + "." + qian + "." + C, C},
    ExtensionCase{A + "." + qian + ".", qian}));

struct PathCase {
    Text path;
    Text directory;
    Text fileName;
};

void PrintTo(const PathCase& row, std::ostream* out)
{
    *out << testing::PrintToString(row.path) << " -> " << testing::PrintToString(row.directory) << ", "
         << testing::PrintToString(row.fileName);
}

class PathSplittingTest : public testing::TestWithParam<PathCase> {};

TEST_P(PathSplittingTest, GivesFolderAndName)
{
    const PathCase& row = GetParam();
    const Text directory = directoryOf(row.path);
    const Text fileName = fileNameOf(row.path);
    EXPECT_EQ(directory, row.directory) << "path: \"" << row.path << "\"";
    EXPECT_EQ(fileName, row.fileName) << "path: \"" << row.path << "\"";

    // Renaming starts from directory + old name, so the two must give the path back.
    if (!row.path.ends_with(sep)) {
        EXPECT_EQ(directory + fileName, row.path) << "path: \"" << row.path << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, PathSplittingTest, testing::Values(
    PathCase{"", "", ""},
    PathCase{A, "", A},
    PathCase{A + sep + B, A + sep, B},
    PathCase{A + sep + B + sep + C, A + sep + B + sep, C},
    PathCase{sep + A, sep, A},
    PathCase{sep + sep + A + sep + B + sep + C, sep + sep + A + sep + B + sep, C},
    PathCase{A + sep + sep + B + sep + C, A + sep + sep + B + sep, C},
    PathCase{A + sep + B + sep, A + sep, B},
    PathCase{A + sep + B + sep + sep, A + sep + B + sep, ""},
    PathCase{sep, "", ""},
    PathCase{sep + sep, sep, ""},
    PathCase{A + sep + qian + sep + B, A + sep + qian + sep, B},
    PathCase{A + sep + B + sep + qian, A + sep + B + sep, qian},
    PathCase{A + sep + B + qian + "." + C, A + sep, B + qian + "." + C},
    PathCase{A + sep + emoji + sep + B, A + sep + emoji + sep, B},
    PathCase{A + sep + B + sep + extensionB, A + sep + B + sep, extensionB},
    PathCase{"/home/" + emoji + extensionB + ".jpg", "/home/", emoji + extensionB + ".jpg"}));

// The 0x5C inside 淺 is the byte of "\": where "\" is the delimiter, only a split that reads
// characters whole leaves 淺 in one piece.
TEST(SplitAtBackslash, NeverCutsInsideACharacter)
{
    const Text backslash = "\\";
    const struct {
        Text text;
        TextList parts;
    } rows[] = {
        {A + backslash + qian + backslash + B, {A, qian, B}},
        {A + backslash + B + backslash + qian, {A, B, qian}},
        {A + backslash + B + qian + "." + C, {A, B + qian + "." + C}},
        {qian + "." + B, {qian + "." + B}},
        {qian + backslash, {qian}},
        {A + backslash + emoji + backslash + extensionB, {A, emoji, extensionB}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(splitText(row.text, backslash), row.parts) << "text: \"" << row.text << "\"";
}

}  // namespace
}  // namespace quillet
