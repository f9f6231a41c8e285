#pragma once

#include "platform/fileSystem.h"
#include "platform/text.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace quillet {

class ListView;

/// The outcome of the last rename or undo that tried a record.
enum class RenameStatus : std::int32_t {
    NotProcessed = 0,
    Succeeded = 1,
    Failed = 2,
};

/// The status column's text: "", "操作完成！" or "操作失败！".
Text statusText(RenameStatus status);

/// A text that many records hold at once, as every file of a scanned folder holds the folder: one
/// copy in memory, never changed; it reads as a Text, and assigning another text makes a new one.
class SharedText {
public:
    SharedText() = default;
    SharedText(Text text) : m_text(std::make_shared<const Text>(std::move(text))) {}
    SharedText(const char* text) : SharedText(Text(text)) {}

    const Text& text() const { return m_text ? *m_text : emptyText(); }
    operator const Text&() const { return text(); }
    operator std::string_view() const { return text(); }
    bool empty() const { return text().empty(); }
    std::size_t size() const { return text().size(); }

    friend Text operator+(const SharedText& head, std::string_view tail)
    {
        Text joined;
        joined.reserve(head.size() + tail.size());
        joined += head.text();
        joined += tail;
        return joined;
    }
    friend bool operator==(const SharedText& a, const SharedText& b) { return a.text() == b.text(); }
    friend bool operator==(const SharedText& a, const Text& b) { return a.text() == b; }
    friend bool operator==(const SharedText& a, const char* b) { return a.text() == b; }
    friend std::ostream& operator<<(std::ostream& out, const SharedText& text);

private:
    static const Text& emptyText();
    std::shared_ptr<const Text> m_text;
};

/// One listed file.
struct FileRecord {
    Text oldName;          ///< name and extension as found, without folder
    Text newName;          ///< planned or last applied name: random part + "." + extension; "" while none
    Text extension;        ///< extensionOf(oldName): "*" when it has none
    Text fullPath;         ///< where the file is now, as far as the program knows; the key of the list
    SharedText directory;  ///< the folder that holds the file, ending in the separator
    RenameStatus status = RenameStatus::NotProcessed;
    /// True while the file bears newName by this program's rename for this record: set by a rename
    /// that happened, cleared by an undo that happened or by a newName that changes.
    bool bearsNewName = false;
    /// The file this record stands for, from the moment it is listed: the one found under oldName
    /// then; each rename or undo that happens renews it with what its look-up told (the birth time
    /// among it). Rename and undo move only this file, so no other file is given a record's name.
    /// None when the file could not be looked at: such a record is never renamed.
    std::optional<FileIdentity> file = std::nullopt;
};

/// The random part of a planned name: its bytes before the first "."; "" for "".
std::string_view randomPartOf(std::string_view newName);

/// The ordered list of records. Positions are 1-based. Records own their texts; append copies.
/// It keeps indexes of the paths and of the random parts, so the two look-ups need no walk; the
/// fields that the indexes cover are therefore changed only through the setters.
class FileList {
public:
    FileList();
    ~FileList();
    FileList(const FileList&) = delete;
    FileList& operator=(const FileList&) = delete;

    int count() const { return static_cast<int>(m_records.size()); }
    /// The record at 1 <= position <= count().
    const FileRecord& at(int position) const { return *m_records[static_cast<std::size_t>(position - 1)]; }

    /// A copy of record becomes the last one.
    void append(const FileRecord& record);
    /// The record itself becomes the last one, for a caller that has no further use for it.
    void append(FileRecord&& record);
    /// Appends record when no record's fullPath equals its own, and tells whether it did: the same
    /// as isPathListed followed by append, with the path looked up once.
    bool appendIfPathNew(FileRecord&& record);
    /// Releases the record at position; later ones move up. Out of range: nothing happens.
    void remove(int position);
    /// Releases every record.
    void clear();

    /// True when some record's fullPath equals path byte for byte.
    bool isPathListed(std::string_view path) const;
    /// The first position whose fullPath equals path, 0 when none does.
    int findPath(std::string_view path) const;
    /// True when some record's newName has this random part; "" is never taken.
    bool isRandomPartTaken(std::string_view randomPart) const;
    /// How many distinct random parts of that many pool characters the records' newNames hold.
    int distinctPoolParts(int characters) const;

    /// A different newName clears bearsNewName: the file bears the earlier name, not this one.
    void setNewName(int position, Text newName);
    void setFullPath(int position, Text fullPath);
    void setStatus(int position, RenameStatus status);
    /// After a rename or undo that happened: the file as it was moved, and whether it bears newName now.
    void setMovedFile(int position, const FileIdentity& file, bool bearsNewName);

private:
    // Views of texts held by the records, equal ones allowed; each entry leaves by the very bytes it
    // views. Open addressing: one probe run per look-up and sixteen bytes an entry, where a node set
    // costs an allocation and a chain of cache misses per entry.
    class Index {
    public:
        /// True when no entry equal to key was there before.
        bool insert(std::string_view key);
        /// Inserts key only when no equal entry is there; true when it did.
        bool insertIfAbsent(std::string_view key);
        /// Takes out the entry that views key's own bytes (not merely equal ones). True when an
        /// entry equal to key is still there.
        bool erase(std::string_view key);
        bool contains(std::string_view key) const;
        void clear();

    private:
        struct Slot {
            const char* data = nullptr;  // nullptr: a free slot
            std::uint32_t size = 0;
            std::uint32_t hash = 0;
        };
        static std::uint32_t hashOf(std::string_view key);
        std::size_t home(std::uint32_t hash) const { return hash & (m_slots.size() - 1); }
        void grow();

        std::vector<Slot> m_slots;  // empty, or a power of two at most half full
        std::size_t m_used = 0;
    };

    FileRecord& recordAt(int position) { return *m_records[static_cast<std::size_t>(position - 1)]; }
    void indexRandomPart(std::string_view newName);
    void unindexRandomPart(std::string_view newName);
    void indexRecord(const FileRecord& record);
    void unindexRecord(const FileRecord& record);

    // Records live on the heap so the views in the indexes stay valid while the list grows.
    std::vector<std::unique_ptr<FileRecord>> m_records;
    Index m_paths;
    Index m_randomParts;
    // Distinct pool parts by their number of characters, so planning can tell when no part is free.
    std::vector<int> m_distinctPoolParts;
};

/// The list operations under their own names.
void appendFileRecord(FileList& list, const FileRecord& record);
void appendFileRecord(FileList& list, FileRecord&& record);
void removeFileRecord(FileList& list, int position);
void clearFileList(FileList& list);
bool isPathListed(const FileList& list, std::string_view path);

/// Rebuilds every row of the view from the list: row r shows the record at r + 1 (number, old name,
/// new name, path, status text).
void refreshFileList(const FileList& list, ListView& view);

}  // namespace quillet
