#pragma once

#include "platform/desktop.h"
#include "windowTemplate.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quillet {

/// A run of bytes that keeps its capacity when it is emptied. It grows with realloc, so the C
/// library can move a large buffer's pages instead of copying them and holding both copies.
/// Throws std::bad_alloc when memory runs out.
class ByteArena {
public:
    ByteArena() = default;
    ByteArena(const ByteArena&) = delete;
    ByteArena& operator=(const ByteArena&) = delete;
    ~ByteArena();

    char* data() { return m_data; }
    const char* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    /// Grows or shrinks to size bytes; bytes added are undefined.
    void resize(std::size_t size);
    void clear() { m_size = 0; }
    void swap(ByteArena& other) noexcept;

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

/// The rows of a list view: five texts each, kept as their bytes and converted only to be shown.
/// Every cell's bytes sit in one arena, a row's five cells side by side, each after its length, so a
/// row costs its texts' bytes, a few length bytes and its start. Rows appended in one go are announced
/// to the view once, when control is back in the event loop, so a rebuild of a million rows costs no
/// signal per row.
class ListViewRows : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int columns = 5;

    explicit ListViewRows(std::vector<QString> headers, QObject* parent = nullptr);

    /// Every row held, announced or not.
    int heldRows() const { return static_cast<int>(m_rowStarts.size()); }
    void clear();
    /// A new row showing caption in column 0, at position, or after the last row when position is
    /// negative or past the end. Returns its index.
    int insert(int position, const Text& caption);
    void setCell(int row, int column, const Text& text);
    Text cell(int row, int column) const;
    /// Tells the view of the rows appended since the last announcement.
    void announcePendingRows();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct CellPlace {
        std::size_t begin;  ///< where the cell's length starts, from the row's start
        std::size_t end;    ///< just after the cell's last byte
        std::size_t rowEnd;
    };

    std::string_view cellBytes(int row, int column) const;
    CellPlace placeOf(int row, int column) const;
    /// Gives the row a copy of its block at the arena's end, with text in the cell at place, and
    /// lets the old block go.
    void moveRowToEnd(int row, std::string_view text, const CellPlace& place);
    /// Writes every row's block anew, in row order, once most of the arena is let-go blocks.
    void compactIfMostlyUnused();

    std::vector<QString> m_headers;
    ByteArena m_bytes;
    std::vector<std::uint64_t> m_rowStarts;
    std::size_t m_unusedBytes = 0;
    int m_announced = 0;
    bool m_announcementQueued = false;
};

/// A report-view list view: full-row single selection, grid lines, clickable headers that sort
/// nothing, no editing in place. The engine reaches it as a ListView.
class ListViewComponent : public QTableView, public ListView {
    Q_OBJECT

public:
    explicit ListViewComponent(const ListViewProperties& properties, QWidget* parent = nullptr);

    int rowCount() const override;
    void deleteAllRows() override;
    int insertRow(int position, const Text& caption) override;
    void setCellText(int row, int column, const Text& text) override;
    Text cellText(int row, int column) const override;
    int selectedRow() const override;

    ListViewRows& rows() { return *m_rows; }

protected:
    /// Home and End go to the first and last row, in the first column, as a list view's do; the
    /// other moves are the table view's.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    ListViewRows* m_rows;
};

}  // namespace quillet
