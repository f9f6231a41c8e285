#include "listViewComponent.h"

#include "componentStyle.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMetaObject>

namespace quillet {

ListViewRows::ListViewRows(std::vector<QString> headers, QObject* parent)
    : QAbstractTableModel(parent), m_headers(std::move(headers))
{
    m_headers.resize(columns);
}

void ListViewRows::clear()
{
    beginResetModel();
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_announced = 0;
    endResetModel();
}

int ListViewRows::insert(int position, const Text& caption)
{
    Row row;
    row[0] = caption;
    if (position < 0 || position >= heldRows()) {
        m_rows.push_back(std::move(row));
        if (!m_announcementQueued) {
            m_announcementQueued = true;
            QMetaObject::invokeMethod(this, &ListViewRows::announcePendingRows, Qt::QueuedConnection);
        }
        return heldRows() - 1;
    }
    const bool announced = position < m_announced;
    if (announced)
        beginInsertRows({}, position, position);
    m_rows.insert(m_rows.begin() + position, std::move(row));
    if (announced) {
        ++m_announced;
        endInsertRows();
    }
    return position;
}

void ListViewRows::setCell(int row, int column, const Text& text)
{
    if (row < 0 || row >= heldRows() || column < 0 || column >= columns)
        return;
    m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
    if (row < m_announced) {
        const QModelIndex changed = index(row, column);
        Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
    }
}

Text ListViewRows::cell(int row, int column) const
{
    if (row < 0 || row >= heldRows() || column < 0 || column >= columns)
        return {};
    return m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void ListViewRows::announcePendingRows()
{
    m_announcementQueued = false;
    if (m_announced >= heldRows())
        return;
    beginInsertRows({}, m_announced, heldRows() - 1);
    m_announced = heldRows();
    endInsertRows();
}

int ListViewRows::rowCount(const QModelIndex& parent) const
{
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
        return displayText(cell(index.row(), index.column()));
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

int ListViewComponent::rowCount() const
{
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
