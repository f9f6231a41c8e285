/*
 * Builds a reproducible tree of small files on disk and deletes it again. generateTree first
 * creates the folders, then deals the numbered files over them in turn, and last fills one dot
 * folder. It counts the two kinds of file apart, so a scan's result can be checked against the
 * returned totals. One generator seeded from the shape drives the names, so adding, dropping or
 * reordering a draw changes the names that follow.
 */
#include "treeGenerator.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <vector>

namespace quillet::bench {

namespace {

const std::vector<std::string> chineseWords = {
    "照片", "旅行", "家庭", "会议记录", "报告", "春节", "风景", "文档", "合同", "音乐", "草稿", "备份",
};
const std::vector<std::string> asciiWords = {
    "photo", "IMG", "report", "notes", "draft", "scan", "invoice", "track", "backup", "summary",
};
const std::vector<std::string> extensions = {"jpg", "png", "txt", "pdf", "mp3", "docx", "tar.gz"};

std::string fileName(std::mt19937& random, std::size_t number)
{
    // Plain modulo, unlike a standard distribution, picks the same word with every library.
    const auto pick = [&random](const std::vector<std::string>& words) {
        return words[random() % words.size()];
    };
    // The serial ends every stem, so no two files share a name.
    const std::string serial = std::to_string(number);
    // Appended piece by piece: GCC 12 sees a false overlap in a chain of operator+ here.
    std::string stem;
    switch (random() % 5) {
    case 0: stem.append(pick(chineseWords)).append(serial); break;
    case 1: stem.append(pick(asciiWords)).append("_").append(serial); break;
    case 2: stem.append(pick(asciiWords)).append(" ").append(pick(chineseWords)).append(" ").append(serial); break;
    case 3: stem.append(pick(chineseWords)).append("-").append(pick(asciiWords)).append(serial); break;
    default: stem.append(".").append(pick(asciiWords)).append(serial); break;  // a dot file: listed like any other
    }
    if (random() % 10 == 0)
        return stem;  // no extension
    return stem.append(".").append(pick(extensions));
}

void writeFile(const std::filesystem::path& path, std::size_t number)
{
    std::ofstream out(path, std::ios::binary);
    out << number;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

GeneratedTree generateTree(const std::string& root, const TreeShape& shape)
{
    namespace fs = std::filesystem;
    if (fs::exists(root))
        throw std::runtime_error(root + " exists already");
    std::mt19937 random(shape.seed);

    // Folders two levels deep: root/组N/文件夹M, about ten sub-folders per group.
    std::vector<fs::path> folders;
    // At least one folder, since the file loop takes a remainder by their number.
    const std::size_t folderCount = shape.folders == 0 ? 1 : shape.folders;
    for (std::size_t index = 0; index < folderCount; ++index) {
        // Index 23 gives group 2, folder 23.
        fs::path folder = fs::path(root) / ("组" + std::to_string(index / 10)) / ("文件夹 " + std::to_string(index));
        fs::create_directories(folder);
        folders.push_back(std::move(folder));
    }

    GeneratedTree tree;
    for (std::size_t number = 0; number < shape.files; ++number) {
        // File 205 of 100 folders lands in folder 5, so folder sizes differ by one at most.
        writeFile(folders[number % folders.size()] / fileName(random, number), number);
        ++tree.listedFiles;
    }

    // The leading dot is what makes readdirWalk pass over this folder.
    const fs::path dotFolder = fs::path(root) / ".缓存";
    fs::create_directories(dotFolder);
    for (std::size_t number = 0; number < shape.dotFolderFiles; ++number) {
        writeFile(dotFolder / ("cache" + std::to_string(number) + ".bin"), number);
        ++tree.skippedFiles;
    }
    return tree;
}

void removeTree(const std::string& root)
{
    std::filesystem::remove_all(root);
}

}  // namespace quillet::bench
