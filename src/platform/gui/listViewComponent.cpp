#include "listViewComponent.h"

#include "componentStyle.h"
#include "runtimeWindow.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMetaObject>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace quillet {

namespace {

// Lengths are written seven bits a byte, low bits first, so the usual cell's length takes one byte.
std::size_t lengthBytes(std::size_t length)
{
    // Lengths up to 127 need one byte, 128 needs two and 16384 needs three.
    std::size_t bytes = 1;
    for (; length >= 0x80; length >>= 7)
        ++bytes;
    return bytes;
}

// The high bit marks that more bytes follow: 300 is written as 0xAC (its low seven bits, 44, plus
// the mark) and then 0x02. Returns the place just after the length.
char* putLength(char* out, std::size_t length)
{
    for (; length >= 0x80; length >>= 7)
        *out++ = static_cast<char>((length & 0x7F) | 0x80);
    *out++ = static_cast<char>(length);
    return out;
}

// Reverses putLength and moves at past the length: 0xAC gives 44, 0x02 adds 2 << 7, together 300.
// There is no bounds check, so at must stand at the start of a length.
std::size_t takeLength(const char* bytes, std::size_t& at)
{
    std::size_t length = 0;
    for (unsigned shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        length |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (byte < 0x80)
            return length;
    }
}

// The caller must already have made room for lengthBytes(text.size()) + text.size() bytes.
char* putCell(char* out, std::string_view text)
{
    out = putLength(out, text.size());
    if (!text.empty())
        std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// The view's selection, which no one changes while the view's window takes no input: not even
// assistive technology, whose table actions select through the selection model itself.
class ListSelection : public QItemSelectionModel {
public:
    ListSelection(QAbstractItemModel* model, QAbstractItemView* view) : QItemSelectionModel(model, view), m_view(view) {}

    void select(const QModelIndex& index, SelectionFlags command) override
    {
        if (!isInputBlocked(m_view))
            QItemSelectionModel::select(index, command);
    }

    void select(const QItemSelection& selection, SelectionFlags command) override
    {
        if (!isInputBlocked(m_view))
            QItemSelectionModel::select(selection, command);
    }

private:
    QAbstractItemView* m_view;
};

// Below this, let-go blocks are not worth a pass over every row.
constexpr std::size_t compactionFloor = 64 * 1024;

}  // namespace

ByteArena::~ByteArena()
{
    std::free(m_data);
}

// Growing may move the buffer, so pointers taken from data() before the call must not be used
// after it. Shrinking keeps the memory.
void ByteArena::resize(std::size_t size)
{
    if (size > m_capacity) {
        // At least doubling keeps the number of reallocations low over many small appends: with
        // 4096 bytes held, a request for 5000 gets 8192.
        const std::size_t capacity = std::max({size, m_capacity * 2, std::size_t{4096}});
        void* grown = std::realloc(m_data, capacity);
        // A failed realloc leaves the old buffer as it was, so the arena still owns it and keeps
        // its contents when this throws.
        if (!grown)
            throw std::bad_alloc();
        m_data = static_cast<char*>(grown);
        m_capacity = capacity;
    }
    m_size = size;
}

void ByteArena::swap(ByteArena& other) noexcept
{
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
}

ListViewRows::ListViewRows(std::vector<QString> headers, QObject* parent)
    : QAbstractTableModel(parent), m_headers(std::move(headers))
{
    // Missing headers become empty and surplus ones are dropped, so headerData can index any of
    // the five sections.
    m_headers.resize(columns);
}

void ListViewRows::clear()
{
    beginResetModel();
    // Both keep their capacity: the next rebuild, usually of as many rows, then neither grows nor copies.
    m_bytes.clear();
    m_rowStarts.clear();
    m_unusedBytes = 0;
    // m_announcementQueued stays as it is: a call queued before the clear still arrives, and then
    // finds either nothing to announce or the rows appended since.
    m_announced = 0;
    endResetModel();
}

int ListViewRows::insert(int position, const Text& caption)
{
    const std::size_t start = m_bytes.size();
    // The last four bytes are the zero lengths of the four empty cells after the caption. A
    // 10-byte caption makes a block of 1 + 10 + 4 = 15 bytes.
    m_bytes.resize(start + lengthBytes(caption.size()) + caption.size() + (columns - 1));
    char* rest = putCell(m_bytes.data() + start, caption);
    std::memset(rest, 0, columns - 1);
    if (position < 0 || position >= heldRows()) {
        m_rowStarts.push_back(start);
        // One queued call serves all rows appended before it runs.
        if (!m_announcementQueued) {
            m_announcementQueued = true;
            QMetaObject::invokeMethod(this, &ListViewRows::announcePendingRows, Qt::QueuedConnection);
        }
        return heldRows() - 1;
    }
    // A row placed among the announced ones must be signalled at once, with beginInsertRows before
    // m_rowStarts changes. One placed among the waiting rows needs no signal, as the call already
    // queued will cover it.
    const bool announced = position < m_announced;
    if (announced)
        beginInsertRows({}, position, position);
    m_rowStarts.insert(m_rowStarts.begin() + position, start);
    if (announced) {
        ++m_announced;
        endInsertRows();
    }
    return position;
}

// Walks the whole block, as a cell can be found only by passing the lengths before it. For the
// cells "ab", "", "c", "", "" column 2 begins at 4 and ends at 6, and rowEnd is 8. The offsets
// count from the row's start, so they stay right when the arena moves.
ListViewRows::CellPlace ListViewRows::placeOf(int row, int column) const
{
    const char* block = m_bytes.data() + m_rowStarts[static_cast<std::size_t>(row)];
    CellPlace place{};
    std::size_t at = 0;
    for (int current = 0; current < columns; ++current) {
        if (current == column)
            place.begin = at;
        const std::size_t length = takeLength(block, at);
        at += length;
        if (current == column)
            place.end = at;
    }
    place.rowEnd = at;
    return place;
}

// Stops at the wanted column, unlike placeOf. The view points into the arena and holds only until
// the arena is next changed. Row and column must be in range.
std::string_view ListViewRows::cellBytes(int row, int column) const
{
    const char* block = m_bytes.data() + m_rowStarts[static_cast<std::size_t>(row)];
    std::size_t at = 0;
    for (int current = 0; current < column; ++current) {
        const std::size_t length = takeLength(block, at);
        at += length;
    }
    const std::size_t length = takeLength(block, at);
    return {block + at, length};
}

void ListViewRows::setCell(int row, int column, const Text& text)
{
    if (row < 0 || row >= heldRows() || column < 0 || column >= columns)
        return;
    const CellPlace place = placeOf(row, column);
    const std::size_t start = m_rowStarts[static_cast<std::size_t>(row)];
    if (start + place.rowEnd == m_bytes.size()) {
        // The arena's last block, as is the row a rebuild has just appended: rewritten where it is,
        // the cells after this one shifted to fit, so a rebuild leaves no let-go bytes behind.
        const std::size_t oldCell = place.end - place.begin;
        const std::size_t newCell = lengthBytes(text.size()) + text.size();
        const std::size_t size = m_bytes.size() - oldCell + newCell;
        // Growing comes before the shift and shrinking after it, so the cells being moved lie
        // within the arena's size throughout. The block's address is taken after the growth, which
        // may have moved it.
        if (newCell > oldCell)
            m_bytes.resize(size);
        char* block = m_bytes.data() + start;
        // The old and new places of the following cells can overlap, which memcpy does not allow.
        std::memmove(block + place.begin + newCell, block + place.end, place.rowEnd - place.end);
        putCell(block + place.begin, text);
        if (newCell < oldCell)
            m_bytes.resize(size);
    } else {
        moveRowToEnd(row, text, place);
        compactIfMostlyUnused();
    }
    // The view does not know of waiting rows yet, and will read their current text once they are
    // announced.
    if (row < m_announced) {
        const QModelIndex changed = index(row, column);
        Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
    }
}

// The row keeps its number; only its start changes. The old block stays in the arena, counted in
// m_unusedBytes, until compaction or clear().
void ListViewRows::moveRowToEnd(int row, std::string_view text, const CellPlace& place)
{
    const std::size_t to = m_bytes.size();
    const std::size_t tail = place.rowEnd - place.end;
    m_bytes.resize(to + place.begin + lengthBytes(text.size()) + text.size() + tail);
    // Only now that the arena has grown, and perhaps moved, are its addresses taken.
    const char* from = m_bytes.data() + m_rowStarts[static_cast<std::size_t>(row)];
    char* out = m_bytes.data() + to;
    std::memcpy(out, from, place.begin);
    out = putCell(out + place.begin, text);
    std::memcpy(out, from + place.end, tail);
    m_rowStarts[static_cast<std::size_t>(row)] = to;
    m_unusedBytes += place.rowEnd;
}

void ListViewRows::compactIfMostlyUnused()
{
    // Only once the let-go bytes outweigh the rest, so the copying stays in proportion to the writes.
    if (m_unusedBytes < compactionFloor || m_unusedBytes * 2 < m_bytes.size())
        return;
    ByteArena compact;
    // Arena bytes belong either to a row's block or to the unused count, so the difference is the
    // exact need: 200,000 bytes with 120,000 unused compact to 80,000. With 300,000 held, the same
    // 120,000 would not yet trigger this.
    compact.resize(m_bytes.size() - m_unusedBytes);
    std::size_t to = 0;
    for (int row = 0; row < heldRows(); ++row) {
        std::uint64_t& start = m_rowStarts[static_cast<std::size_t>(row)];
        // Must come before start is overwritten, as placeOf reads the old arena through it. From
        // then until the swap, this row's start refers to the new arena, so its cells cannot be
        // read in between.
        const std::size_t length = placeOf(row, columns - 1).rowEnd;
        std::memcpy(compact.data() + to, m_bytes.data() + start, length);
        start = to;
        to += length;
    }
    compact.resize(to);
    m_bytes.swap(compact);
    m_unusedBytes = 0;
}

// Waiting rows can be read here too, although data() does not show them. A place out of range
// gives an empty text.
Text ListViewRows::cell(int row, int column) const
{
    if (row < 0 || row >= heldRows() || column < 0 || column >= columns)
        return {};
    return Text(cellBytes(row, column));
}

void ListViewRows::announcePendingRows()
{
    // Cleared even when nothing is waiting; otherwise later appends would never queue another
    // call.
    m_announcementQueued = false;
    if (m_announced >= heldRows())
        return;
    // Both ends are inclusive: with 3 rows announced and 10 held, rows 3 to 9 are reported.
    beginInsertRows({}, m_announced, heldRows() - 1);
    m_announced = heldRows();
    endInsertRows();
}

int ListViewRows::rowCount(const QModelIndex& parent) const
{
    // Counts announced rows only, since the view must not see a row before its insertion is
    // signalled. A valid parent has no children, as the table is flat.
    return parent.isValid() ? 0 : m_announced;
}

int ListViewRows::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns;
}

QVariant ListViewRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_announced)
        return {};
    if (role == Qt::DisplayRole)
        return displayText(Text(cellBytes(index.row(), index.column())));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

QVariant ListViewRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns)
        return {};
    if (role == Qt::DisplayRole)
        return m_headers[static_cast<std::size_t>(section)];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags ListViewRows::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

ListViewComponent::ListViewComponent(const ListViewProperties& properties, QWidget* parent) : QTableView(parent)
{
    std::vector<QString> headers;
    for (const ListViewColumn& column : properties.columns)
        headers.push_back(column.header);
    m_rows = new ListViewRows(std::move(headers), this);
    setModel(m_rows);
    QItemSelectionModel* plain = selectionModel();
    setSelectionModel(new ListSelection(m_rows, this));
    delete plain;

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setShowGrid(true);
    setWordWrap(false);
    setMouseTracking(false);
    setDragEnabled(false);
    setTabKeyNavigation(false);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(1);

    setFont(fontOf(properties.font));
    QPalette palette = this->palette();
    const QColor text = colourOf(properties.textColour);
    const QColor background = colourOf(properties.backgroundColour);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::AlternateBase, background);
    // The selection stays visible when the view loses the focus.
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    setPalette(palette);

    verticalHeader()->hide();
    // Every row as high as the others: the view then needs no per-row measuring for a long list.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setFont(QWidget::font());
    for (std::size_t column = 0; column < properties.columns.size(); ++column)
        setColumnWidth(static_cast<int>(column), properties.columns[column].width);
}

QModelIndex ListViewComponent::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const int rows = model()->rowCount();
    if ((cursorAction == MoveHome || cursorAction == MoveEnd) && rows > 0)
        return model()->index(cursorAction == MoveHome ? 0 : rows - 1, 0);
    return QTableView::moveCursor(cursorAction, modifiers);
}

int ListViewComponent::rowCount() const
{
    // Includes rows still waiting to be announced, so a caller sees its own insertions at once.
    return m_rows->heldRows();
}

void ListViewComponent::deleteAllRows()
{
    m_rows->clear();
}

int ListViewComponent::insertRow(int position, const Text& caption)
{
    return m_rows->insert(position, caption);
}

void ListViewComponent::setCellText(int row, int column, const Text& text)
{
    m_rows->setCell(row, column, text);
}

Text ListViewComponent::cellText(int row, int column) const
{
    return m_rows->cell(row, column);
}

int ListViewComponent::selectedRow() const
{
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

}  // namespace quillet
