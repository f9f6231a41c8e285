/*
 * Gives a test a real directory on disk to fill, inspect and compare. The constructor makes a
 * uniquely named root, the other methods build their paths from it, and the destructor clears it
 * away. Snapshots record what lies under which name, while filesByContents turns that round and
 * adds inodes, so a test can tell a moved file from a copied one.
 */
#include "temporaryFolder.h"

#include "platform/encoding.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <sys/stat.h>

namespace quillet::testing {

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder()
{
    std::string pattern = (fs::temp_directory_path() / "quillet-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer ending in a null
    // byte; the finished name is read back from it.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("cannot make a temporary folder");
    m_path = buffer.data();
}

TemporaryFolder::~TemporaryFolder()
{
    // A destructor must not throw, so each step reports into this code and cleaning goes on as far
    // as it can.
    std::error_code ignored;
    // Tests may take permissions away; give them back so everything can go.
    for (auto it = fs::recursive_directory_iterator(m_path, fs::directory_options::skip_permission_denied, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // Permissions are restored before the iterator advances, because advancing is what opens
        // the folder. Links are left out since changing permissions follows them and would alter a
        // folder elsewhere.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_path, ignored);
}

std::string TemporaryFolder::hostPath(const std::string& relative) const
{
    return relative.empty() ? m_path : m_path + "/" + relative;
}

Text TemporaryFolder::text(const std::string& relative) const
{
    return gbk(relative.empty() ? m_path + "/" : hostPath(relative));
}

void TemporaryFolder::write(const std::string& relative, const std::string& contents) const
{
    const fs::path file = hostPath(relative);
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << contents;
    // One check covers a failed open too, as writing to an unopened stream also sets its error
    // state.
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

void TemporaryFolder::makeFolder(const std::string& relative) const
{
    fs::create_directories(hostPath(relative));
}

void TemporaryFolder::makeLink(const std::string& relative, const std::string& target) const
{
    const fs::path link = hostPath(relative);
    fs::create_directories(link.parent_path());
    fs::create_symlink(target, link);
}

bool TemporaryFolder::exists(const std::string& relative) const
{
    std::error_code ignored;
    // The link itself is looked at, so one whose target is missing still counts as existing.
    return fs::symlink_status(hostPath(relative), ignored).type() != fs::file_type::not_found;
}

std::string TemporaryFolder::read(const std::string& relative) const
{
    // A file that cannot be opened reads as "", the same as an empty one; use exists to tell them
    // apart.
    std::ifstream in(hostPath(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TemporaryFolder::Snapshot TemporaryFolder::snapshot() const
{
    Snapshot result;
    for (auto it = fs::recursive_directory_iterator(m_path); it != fs::recursive_directory_iterator(); ++it) {
        // lexically: fs::relative would follow a link to where it points.
        const std::string relative = it->path().lexically_relative(m_path).string();
        // Links must be tested first, because is_directory follows them and would report a link to
        // a folder as a folder.
        if (it->is_symlink())
            result[relative] = "<link to " + fs::read_symlink(it->path()).string() + ">";
        else if (it->is_directory())
            result[relative] = "<folder>";
        else
            result[relative] = read(relative);
    }
    return result;
}

TemporaryFolder::FilesByContents TemporaryFolder::filesByContents() const
{
    FilesByContents result;
    for (auto it = fs::recursive_directory_iterator(m_path); it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_symlink() || !it->is_regular_file())
            continue;
        struct stat status {};
        if (lstat(it->path().c_str(), &status) != 0)
            throw std::runtime_error("cannot look at " + it->path().string());
        const std::string relative = it->path().lexically_relative(m_path).string();
        // Contents are the key, so of two files with equal contents only the one visited last
        // remains. If "a" holding "one" is renamed to "b", the entry for "one" changes its path
        // but keeps its inode; a copy would have a new inode.
        result[read(relative)] = {relative, status.st_ino};
    }
    return result;
}

std::string TemporaryFolder::describe(const Snapshot& snapshot)
{
    std::ostringstream out;
    for (const auto& [path, contents] : snapshot)
        out << "  " << path << ": " << contents << "\n";
    return out.str();
}

}  // namespace quillet::testing
