/*
 * Runs file operations against the host system while letting a test make chosen ones fail, and
 * logs the outcomes. The overrides at the end hand their paths and a lambda for the host operation
 * to call(), which counts the call, looks for an imposed result and runs the lambda only when
 * there is none. Results are errno values, with 0 for success. Faults and entry orders persist in
 * the object, so a test sets them up before the code it exercises makes its calls.
 */
#include "faultyFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quillet::testing {

namespace {

const char* nameOf(FileOperation operation)
{
    switch (operation) {
    case FileOperation::ListFolder: return "listFolder";
    case FileOperation::Identify: return "identify";
    case FileOperation::IdentifyEntry: return "identifyEntry";
    case FileOperation::RenameNoReplace: return "renameNoReplace";
    case FileOperation::Link: return "link";
    case FileOperation::Unlink: return "unlink";
    case FileOperation::CreateExclusive: return "createExclusive";
    case FileOperation::Rename: return "rename";
    }
    return "?";
}

}  // namespace

const char* nameOf(HostKind kind)
{
    switch (kind) {
    case HostKind::Native: return "native";
    case HostKind::WithoutRenameNoReplace: return "without RENAME_NOREPLACE";
    case HostKind::WithoutRenameNoReplaceOrHardLinks: return "without RENAME_NOREPLACE or hard links";
    }
    return "?";
}

FaultyFileSystem::FaultyFileSystem()
{
    // Registers this object's own address, so it must stay in place until the destructor passes
    // null.
    setFileSystem(this);
}

FaultyFileSystem::~FaultyFileSystem()
{
    setFileSystem(nullptr);
}

void FaultyFileSystem::inject(FileOperation operation, int error, std::string pathPart, int times)
{
    // Appended faults are searched in insertion order, so an earlier matching one wins while it
    // has uses left.
    m_faults.push_back({operation, error, std::move(pathPart), times});
}

void FaultyFileSystem::imitate(HostKind kind)
{
    // Native adds no fault, but it doesn't remove those already injected either.
    if (kind != HostKind::Native)
        inject(FileOperation::RenameNoReplace, EINVAL);
    if (kind == HostKind::WithoutRenameNoReplaceOrHardLinks)
        inject(FileOperation::Link, EPERM);
}

std::string FaultyFileSystem::describeCalls() const
{
    std::string out;
    for (const auto& line : calls)
        out += "  " + line + "\n";
    return out;
}

void FaultyFileSystem::setEntryOrder(const std::string& folder, std::vector<std::string> names)
{
    // Trailing slashes are dropped so that "/a/b//" and "/a/b" share one key, while "/" stays
    // whole. listFolder() must trim in the same way or the lookup misses.
    std::string key = folder;
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();
    m_entryOrders[key] = std::move(names);
}

int FaultyFileSystem::callCount(FileOperation operation) const
{
    const auto found = m_counts.find(operation);
    return found == m_counts.end() ? 0 : found->second;
}

int FaultyFileSystem::call(FileOperation operation, const std::string& path, const std::string& other,
                           const std::function<int()>& real)
{
    // Counting comes before the hook, so callCount() inside beforeCall already includes this call,
    // whereas its log line is added only at the end.
    ++m_counts[operation];
    if (beforeCall)
        beforeCall(operation, path);
    // -1 means undecided. Zero can't serve for that, because a fault injected with error 0 reports
    // success without touching the host.
    int error = -1;
    if (decideFault) {
        if (const int decided = decideFault(operation, path, other); decided != 0)
            error = decided;
    }
    for (Fault& fault : m_faults) {
        if (error >= 0)
            break;
        // A fault with times 2 hits two matching calls and is then skipped at 0. A negative count
        // is never decremented, so it doesn't run out.
        if (fault.operation != operation || fault.times == 0)
            continue;
        // An empty pathPart matches every path; otherwise it may occur in either the source or the
        // target.
        if (!fault.pathPart.empty() && path.find(fault.pathPart) == std::string::npos
            && other.find(fault.pathPart) == std::string::npos)
            continue;
        if (fault.times > 0)
            --fault.times;
        error = fault.error;
        break;
    }
    if (error < 0)
        error = real();
    std::string line = std::string(nameOf(operation)) + " " + path;
    if (!other.empty())
        line += " -> " + other;
    calls.push_back(line + " = " + (error ? std::strerror(error) : "0"));
    return error;
}

int FaultyFileSystem::listFolder(const std::string& folder, std::vector<FolderEntry>& entries)
{
    const int error = call(FileOperation::ListFolder, folder, {}, [&] { return m_host.listFolder(folder, entries); });
    if (error != 0) {
        // Whether the failure was imposed or real, the caller gets no partial listing.
        entries.clear();
        return error;
    }
    std::string key = folder;
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();
    const auto order = m_entryOrders.find(key);
    if (order == m_entryOrders.end())
        return 0;
    // Dot entries rank first and unlisted names last. With the order {"b", "a"}, b ranks 0, a
    // ranks 1 and c ranks 2.
    const auto rank = [&](const FolderEntry& entry) {
        if (entry.name == "." || entry.name == "..")
            return -1;
        const auto& names = order->second;
        const auto at = std::find(names.begin(), names.end(), entry.name);
        return at == names.end() ? static_cast<int>(names.size()) : static_cast<int>(at - names.begin());
    };
    // Stability keeps entries of equal rank, such as several unlisted names, in the order the host
    // gave.
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const FolderEntry& a, const FolderEntry& b) { return rank(a) < rank(b); });
    return 0;
}

int FaultyFileSystem::identify(const std::string& path, FileIdentity& identity)
{
    return call(FileOperation::Identify, path, {}, [&] { return m_host.identify(path, identity); });
}

int FaultyFileSystem::identifyEntry(const std::string& path, FileIdentity& identity, off_t& size)
{
    const int error
        = call(FileOperation::IdentifyEntry, path, {}, [&] { return m_host.identifyEntry(path, identity, size); });
    // The hook runs after success only, and identify() and createExclusive() don't pass through
    // it.
    if (error == 0 && reportIdentity)
        reportIdentity(path, identity);
    return error;
}

int FaultyFileSystem::renameNoReplace(const std::string& source, const std::string& target)
{
    return call(FileOperation::RenameNoReplace, source, target,
                [&] { return m_host.renameNoReplace(source, target); });
}

int FaultyFileSystem::link(const std::string& source, const std::string& target)
{
    return call(FileOperation::Link, source, target, [&] { return m_host.link(source, target); });
}

int FaultyFileSystem::unlink(const std::string& path)
{
    return call(FileOperation::Unlink, path, {}, [&] { return m_host.unlink(path); });
}

int FaultyFileSystem::createExclusive(const std::string& path, FileIdentity& identity)
{
    return call(FileOperation::CreateExclusive, path, {}, [&] { return m_host.createExclusive(path, identity); });
}

int FaultyFileSystem::rename(const std::string& source, const std::string& target)
{
    return call(FileOperation::Rename, source, target, [&] { return m_host.rename(source, target); });
}

}  // namespace quillet::testing
