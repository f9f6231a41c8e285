#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quillet::bench {

/// The plain walk a scan is measured against: opendir/readdir, files first, folders whose names begin
/// with "." skipped, every file's path collected.
std::vector<std::string> readdirWalk(const std::string& root);

/// The plain loop a rename pass is measured against: renameat2 with RENAME_NOREPLACE on full paths.
/// Returns how many succeeded.
std::size_t renameLoop(const std::vector<std::pair<std::string, std::string>>& renames);

}  // namespace quillet::bench
