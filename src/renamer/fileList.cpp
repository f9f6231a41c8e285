#include "fileList.h"

#include "platform/desktop.h"
#include "platform/encoding.h"
#include "randomNames.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <utility>

namespace quillet {

// Each text is built once, on the first call that needs it, and returned as a copy.
Text statusText(RenameStatus status)
{
    switch (status) {
    case RenameStatus::Succeeded: {
        static const Text succeeded = gbk("操作完成！");
        return succeeded;
    }
    case RenameStatus::Failed: {
        static const Text failed = gbk("操作失败！");
        return failed;
    }
    case RenameStatus::NotProcessed:
        break;
    }
    return {};
}

const Text& SharedText::emptyText()
{
    static const Text empty;
    return empty;
}

std::ostream& operator<<(std::ostream& out, const SharedText& text)
{
    return out << text.text();
}

// Without a "." find gives npos and the whole name is the part; ".txt" gives "". The result views
// newName's own bytes, which the index relies on to recognise an entry.
std::string_view randomPartOf(std::string_view newName)
{
    return newName.substr(0, newName.find('.'));
}

FileList::FileList() = default;
FileList::~FileList() = default;

std::uint32_t FileList::Index::hashOf(std::string_view key)
{
    const std::size_t hash = std::hash<std::string_view>{}(key);
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

void FileList::Index::grow()
{
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    // The new table must be in place before this loop, because home() masks with its size. Stored
    // hashes are reused, and equal entries each keep a slot of their own.
    for (const Slot& slot : old) {
        if (!slot.data)
            continue;
        std::size_t at = home(slot.hash);
        while (m_slots[at].data)
            at = (at + 1) & (m_slots.size() - 1);
        m_slots[at] = slot;
    }
}

bool FileList::Index::insert(std::string_view key)
{
    // Growing comes before home(), whose mask depends on the table size. With 16 slots the eighth
    // entry still fits (8 * 2 = 16) and the ninth doubles the table. At least half the slots stay
    // free, which is what ends every probe loop.
    if ((m_used + 1) * 2 > m_slots.size())
        grow();
    const std::uint32_t hash = hashOf(key);
    // Equal entries share a home, so they all stand in the run that ends at the free slot.
    bool first = true;
    std::size_t at = home(hash);
    for (; m_slots[at].data; at = (at + 1) & (m_slots.size() - 1)) {
        const Slot& slot = m_slots[at];
        first = first && !(slot.hash == hash && std::string_view(slot.data, slot.size) == key);
    }
    m_slots[at] = {key.data(), static_cast<std::uint32_t>(key.size()), hash};
    ++m_used;
    return first;
}

bool FileList::Index::insertIfAbsent(std::string_view key)
{
    // The table may grow even when the key then proves to be present; that changes no entry.
    if ((m_used + 1) * 2 > m_slots.size())
        grow();
    const std::uint32_t hash = hashOf(key);
    std::size_t at = home(hash);
    for (; m_slots[at].data; at = (at + 1) & (m_slots.size() - 1)) {
        const Slot& slot = m_slots[at];
        if (slot.hash == hash && std::string_view(slot.data, slot.size) == key)
            return false;
    }
    m_slots[at] = {key.data(), static_cast<std::uint32_t>(key.size()), hash};
    ++m_used;
    return true;
}

bool FileList::Index::erase(std::string_view key)
{
    if (m_slots.empty())
        return false;
    const std::size_t mask = m_slots.size() - 1;
    const std::uint32_t hash = hashOf(key);
    std::size_t found = m_slots.size();
    bool othersRemain = false;
    for (std::size_t at = home(hash); m_slots[at].data; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        // Compares addresses, not contents: two records may hold equal texts, and taking out the
        // other one's entry would leave a view of bytes about to go. The walk covers the whole
        // run, so it also learns whether an equal entry remains.
        if (slot.data == key.data() && slot.size == key.size())
            found = at;
        else if (slot.hash == hash && std::string_view(slot.data, slot.size) == key)
            othersRemain = true;
    }
    if (found == m_slots.size())
        return othersRemain;
    const std::size_t at = found;
    // Close the gap: every later entry of the run that may not stand past it moves into it, so no
    // look-up meets a free slot before its entry.
    std::size_t gap = at;
    for (std::size_t next = (gap + 1) & mask; m_slots[next].data; next = (next + 1) & mask) {
        const std::size_t wanted = home(m_slots[next].hash);
        // An entry stays when its home lies after the gap and up to its own slot, counted around
        // the table's end. With the gap at 3 and next at 5, home 4 stays and home 2 moves. With 16
        // slots, the gap at 15 and next at 1, home 0 stays and home 14 moves.
        const bool staysPut = gap <= next ? (gap < wanted && wanted <= next) : (gap < wanted || wanted <= next);
        if (staysPut)
            continue;
        m_slots[gap] = m_slots[next];
        gap = next;
    }
    m_slots[gap] = Slot{};
    --m_used;
    return othersRemain;
}

bool FileList::Index::contains(std::string_view key) const
{
    // An empty table has no slot to probe, and the mask of size 0 would be all ones.
    if (m_slots.empty())
        return false;
    const std::uint32_t hash = hashOf(key);
    for (std::size_t at = home(hash); m_slots[at].data; at = (at + 1) & (m_slots.size() - 1)) {
        const Slot& slot = m_slots[at];
        if (slot.hash == hash && std::string_view(slot.data, slot.size) == key)
            return true;
    }
    return false;
}

void FileList::Index::clear()
{
    m_slots = {};
    m_used = 0;
}

void FileList::indexRandomPart(std::string_view newName)
{
    const auto part = randomPartOf(newName);
    if (part.empty())
        return;
    // insert stands first because every non-empty part must be indexed, pool text or not. Only the
    // first of equal parts raises the count: a four-byte part counts under 2 characters, so the
    // vector needs three elements.
    if (m_randomParts.insert(part) && isPoolText(part)) {
        const std::size_t characters = part.size() / 2;
        if (m_distinctPoolParts.size() <= characters)
            m_distinctPoolParts.resize(characters + 1, 0);
        ++m_distinctPoolParts[characters];
    }
}

void FileList::unindexRandomPart(std::string_view newName)
{
    const auto part = randomPartOf(newName);
    if (part.empty())
        return;
    // The count falls only when the last equal part leaves: of two records sharing a part, the
    // first removal changes nothing and the second lowers it. newName must be the indexed text
    // itself, not a copy.
    if (!m_randomParts.erase(part) && isPoolText(part))
        --m_distinctPoolParts[part.size() / 2];
}

void FileList::indexRecord(const FileRecord& record)
{
    m_paths.insert(std::string_view(record.fullPath));
    indexRandomPart(record.newName);
}

void FileList::unindexRecord(const FileRecord& record)
{
    m_paths.erase(record.fullPath);
    unindexRandomPart(record.newName);
}

void FileList::append(const FileRecord& record)
{
    m_records.push_back(std::make_unique<FileRecord>(record));
    // Indexes the stored copy, since the caller's record may be gone long before the entry is.
    indexRecord(*m_records.back());
}

void FileList::append(FileRecord&& record)
{
    m_records.push_back(std::make_unique<FileRecord>(std::move(record)));
    indexRecord(*m_records.back());
}

bool FileList::appendIfPathNew(FileRecord&& record)
{
    // The index views the record's own bytes, so the record takes its place first and leaves again
    // when its path is listed already.
    m_records.push_back(std::make_unique<FileRecord>(std::move(record)));
    const FileRecord& added = *m_records.back();
    if (!m_paths.insertIfAbsent(added.fullPath)) {
        // Only the path was tried so far, so no index entry refers to the record dropped here. The
        // caller's record has been moved from even when this returns false.
        m_records.pop_back();
        return false;
    }
    indexRandomPart(added.newName);
    return true;
}

void FileList::remove(int position)
{
    if (position < 1 || position > count())
        return;
    unindexRecord(at(position));
    // Erasing shifts the pointers, not the records, so the views of later records stay valid.
    m_records.erase(m_records.begin() + (position - 1));
}

void FileList::clear()
{
    m_paths.clear();
    m_randomParts.clear();
    m_distinctPoolParts.clear();
    m_records.clear();
}

bool FileList::isPathListed(std::string_view path) const
{
    return m_paths.contains(path);
}

int FileList::findPath(std::string_view path) const
{
    // The index knows no positions, so only a path that is listed costs the walk below.
    if (!isPathListed(path))
        return 0;
    for (int position = 1; position <= count(); ++position) {
        if (at(position).fullPath == path)
            return position;
    }
    return 0;
}

bool FileList::isRandomPartTaken(std::string_view randomPart) const
{
    return !randomPart.empty() && m_randomParts.contains(randomPart);
}

int FileList::distinctPoolParts(int characters) const
{
    // The vector reaches only to the longest length counted so far; anything beyond it has no
    // parts.
    if (characters < 1 || static_cast<std::size_t>(characters) >= m_distinctPoolParts.size())
        return 0;
    return m_distinctPoolParts[static_cast<std::size_t>(characters)];
}

void FileList::setNewName(int position, Text newName)
{
    FileRecord& record = recordAt(position);
    if (record.newName != newName)
        record.bearsNewName = false;
    unindexRandomPart(record.newName);
    record.newName = std::move(newName);
    indexRandomPart(record.newName);
}

void FileList::setFullPath(int position, Text fullPath)
{
    FileRecord& record = recordAt(position);
    // Same order as for a new name. A path equal to another record's is accepted here and gets its
    // own entry.
    m_paths.erase(record.fullPath);
    record.fullPath = std::move(fullPath);
    m_paths.insert(std::string_view(record.fullPath));
}

void FileList::setStatus(int position, RenameStatus status)
{
    recordAt(position).status = status;
}

void FileList::setMovedFile(int position, const FileIdentity& file, bool bearsNewName)
{
    FileRecord& record = recordAt(position);
    record.file = file;
    record.bearsNewName = bearsNewName;
}

void appendFileRecord(FileList& list, const FileRecord& record) { list.append(record); }
void appendFileRecord(FileList& list, FileRecord&& record) { list.append(std::move(record)); }
void removeFileRecord(FileList& list, int position) { list.remove(position); }
void clearFileList(FileList& list) { list.clear(); }
bool isPathListed(const FileList& list, std::string_view path) { return list.isPathListed(path); }

void refreshFileList(const FileList& list, ListView& view)
{
    listViewDeleteAllRows(view);
    const int n = list.count();
    for (int position = 1; position <= n; ++position) {
        const FileRecord& record = list.at(position);
        const int rows = listViewRowCount(view);
        // The number comes from the row count before the insertion, so the first row after the
        // clearing shows 0 + 1.
        const int row = listViewInsertRow(view, -1, toText(rows + 1.0));
        listViewSetCellText(view, row, 1, record.oldName);
        listViewSetCellText(view, row, 2, record.newName);
        listViewSetCellText(view, row, 3, record.fullPath);
        listViewSetCellText(view, row, 4, statusText(record.status));
    }
}

}  // namespace quillet
