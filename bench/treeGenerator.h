#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quillet::bench {

/// A generated folder tree: files spread over folders two levels deep, with Chinese, ASCII and mixed
/// names, spaces, names without extension, dot files, and one dot folder whose files a scan skips.
struct TreeShape {
    std::size_t files = 10'000;
    std::size_t folders = 100;
    std::size_t dotFolderFiles = 1'000;
    std::uint32_t seed = 1;
};

struct GeneratedTree {
    std::size_t listedFiles = 0;   ///< files a scan lists (all but the dot folder's)
    std::size_t skippedFiles = 0;  ///< files inside the dot folder
};

/// Writes the tree under root (which must not exist yet); file contents are a few bytes each.
GeneratedTree generateTree(const std::string& root, const TreeShape& shape);

/// Removes a tree written by generateTree.
void removeTree(const std::string& root);

}  // namespace quillet::bench
