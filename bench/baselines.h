#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillet::bench {

/// Many paths in one buffer, each ended by a NUL: a baseline's own data costs little memory and goes
/// back to the system whole when it is released.
class PathBuffer {
public:
    void add(const std::string& path);
    std::size_t size() const { return m_starts.size(); }
    const char* at(std::size_t index) const { return m_bytes.data() + m_starts[index]; }
    void reserve(std::size_t paths, std::size_t bytes);

private:
    std::string m_bytes;
    std::vector<std::uint64_t> m_starts;
};

/// The plain walk a scan is measured against: opendir/readdir, files first, folders whose names begin
/// with "." skipped, every file's path collected.
PathBuffer readdirWalk(const std::string& root);

/// The plain loop a rename pass is measured against: renameat2 with RENAME_NOREPLACE from each source
/// to the target of the same index. Returns how many succeeded.
std::size_t renameLoop(const PathBuffer& sources, const PathBuffer& targets);

}  // namespace quillet::bench
