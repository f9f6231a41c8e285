#include "fileList.h"

#include "platform/desktop.h"
#include "platform/encoding.h"
#include "randomNames.h"

#include <functional>
#include <utility>

namespace quillet {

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

std::string_view randomPartOf(std::string_view newName)
{
    return newName.substr(0, newName.find('.'));
}

std::size_t FileList::ViewHash::operator()(std::string_view text) const noexcept
{
    return std::hash<std::string_view>{}(text);
}

FileList::FileList() = default;
FileList::~FileList() = default;

void FileList::unindex(Index& index, std::string_view key)
{
    // Equal keys may view other records' texts: take out the entry that views this one.
    auto [first, last] = index.equal_range(key);
    for (auto it = first; it != last; ++it) {
        if (it->data() == key.data()) {
            index.erase(it);
            return;
        }
    }
}

void FileList::indexRandomPart(std::string_view newName)
{
    const auto part = randomPartOf(newName);
    if (part.empty())
        return;
    if (m_randomParts.find(part) == m_randomParts.end() && isPoolText(part)) {
        const std::size_t characters = part.size() / 2;
        if (m_distinctPoolParts.size() <= characters)
            m_distinctPoolParts.resize(characters + 1, 0);
        ++m_distinctPoolParts[characters];
    }
    m_randomParts.insert(part);
}

void FileList::unindexRandomPart(std::string_view newName)
{
    const auto part = randomPartOf(newName);
    if (part.empty())
        return;
    unindex(m_randomParts, part);
    if (m_randomParts.find(part) == m_randomParts.end() && isPoolText(part))
        --m_distinctPoolParts[part.size() / 2];
}

void FileList::indexRecord(const FileRecord& record)
{
    m_paths.insert(std::string_view(record.fullPath));
    indexRandomPart(record.newName);
}

void FileList::unindexRecord(const FileRecord& record)
{
    unindex(m_paths, record.fullPath);
    unindexRandomPart(record.newName);
}

void FileList::append(const FileRecord& record)
{
    m_records.push_back(std::make_unique<FileRecord>(record));
    indexRecord(*m_records.back());
}

void FileList::append(FileRecord&& record)
{
    m_records.push_back(std::make_unique<FileRecord>(std::move(record)));
    indexRecord(*m_records.back());
}

void FileList::remove(int position)
{
    if (position < 1 || position > count())
        return;
    unindexRecord(at(position));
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
    return m_paths.find(path) != m_paths.end();
}

int FileList::findPath(std::string_view path) const
{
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
    return !randomPart.empty() && m_randomParts.find(randomPart) != m_randomParts.end();
}

int FileList::distinctPoolParts(int characters) const
{
    if (characters < 1 || static_cast<std::size_t>(characters) >= m_distinctPoolParts.size())
        return 0;
    return m_distinctPoolParts[static_cast<std::size_t>(characters)];
}

void FileList::setNewName(int position, Text newName)
{
    FileRecord& record = recordAt(position);
    unindexRandomPart(record.newName);
    record.newName = std::move(newName);
    indexRandomPart(record.newName);
}

void FileList::setFullPath(int position, Text fullPath)
{
    FileRecord& record = recordAt(position);
    unindex(m_paths, record.fullPath);
    record.fullPath = std::move(fullPath);
    m_paths.insert(std::string_view(record.fullPath));
}

void FileList::setStatus(int position, RenameStatus status)
{
    recordAt(position).status = status;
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
        const int row = listViewInsertRow(view, -1, toText(rows + 1.0));
        listViewSetCellText(view, row, 1, record.oldName);
        listViewSetCellText(view, row, 2, record.newName);
        listViewSetCellText(view, row, 3, record.fullPath);
        listViewSetCellText(view, row, 4, statusText(record.status));
    }
}

}  // namespace quillet
