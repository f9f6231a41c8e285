#pragma once

#include "platform/desktop.h"
#include "windowTemplate.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <array>
#include <vector>

namespace quillet {

/// The rows of a list view: five texts each, kept as their bytes and converted only to be shown.
/// Rows appended in one go are announced to the view once, when control is back in the event loop,
/// so a rebuild of a million rows costs no signal per row.
class ListViewRows : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int columns = 5;
    using Row = std::array<Text, columns>;

    explicit ListViewRows(std::vector<QString> headers, QObject* parent = nullptr);

    /// Every row held, announced or not.
    int heldRows() const { return static_cast<int>(m_rows.size()); }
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
    std::vector<QString> m_headers;
    std::vector<Row> m_rows;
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

private:
    ListViewRows* m_rows;
};

}  // namespace quillet
