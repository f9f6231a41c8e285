#pragma once

#include "text.h"

namespace quillet {

/// The list view as the engine sees it: rows and columns counted from 0.
class ListView {
public:
    virtual ~ListView() = default;
    virtual int rowCount() const = 0;
    virtual void deleteAllRows() = 0;
    /// Inserts a row showing caption in column 0; a negative position appends. Returns the new row.
    virtual int insertRow(int position, const Text& caption) = 0;
    virtual void setCellText(int row, int column, const Text& text) = 0;
    /// The whole text of a cell; "" outside the rows and columns.
    virtual Text cellText(int row, int column) const = 0;
    /// The selected row, -1 when none is.
    virtual int selectedRow() const = 0;
};

inline int listViewRowCount(const ListView& view) { return view.rowCount(); }
inline void listViewDeleteAllRows(ListView& view) { view.deleteAllRows(); }
inline int listViewInsertRow(ListView& view, int position, const Text& caption)
{
    return view.insertRow(position, caption);
}
inline void listViewSetCellText(ListView& view, int row, int column, const Text& text)
{
    view.setCellText(row, column, text);
}
inline Text listViewGetCellText(const ListView& view, int row, int column) { return view.cellText(row, column); }
inline int listViewSelectedRow(const ListView& view) { return view.selectedRow(); }

/// A toolbar's items, counted from 0 with separators; state flag 4 is "disabled".
class ToolBar {
public:
    virtual ~ToolBar() = default;
    virtual void addButtonState(int item, int flags) = 0;
    virtual void removeButtonState(int item, int flags) = 0;
    virtual int buttonState(int item) const = 0;
};

constexpr int toolBarDisabledState = 4;

inline void toolBarAddButtonState(ToolBar& toolBar, int item, int flags) { toolBar.addButtonState(item, flags); }
inline void toolBarRemoveButtonState(ToolBar& toolBar, int item, int flags)
{
    toolBar.removeButtonState(item, flags);
}

/// Message-box flags, as Windows spells them.
enum MessageBoxFlags : unsigned {
    MessageBoxQuestion = 0x31,  ///< OK and Cancel, exclamation icon, OK the default
    MessageBoxError = 0x10,     ///< OK, stop icon
    MessageBoxNotice = 0x40,    ///< OK, information icon
};

/// The settings and the chosen file name of an open-file dialog component.
struct CommonDialog {
    Text title;
    Text filter;      ///< "display|pattern"
    Text fileName;    ///< the initial file name; after a confirmed dialog, the chosen full path
    bool fileMustExist = true;
    bool pathMustExist = true;
    bool hideReadOnly = true;
};

/// What the engine needs of the desktop: boxes, dialogs and the message pump. The Qt runtime gives
/// the real one; tests give scripted ones.
class Desktop {
public:
    virtual ~Desktop() = default;
    /// A task-modal box without owner; 0 for OK, 1 for Cancel (also Esc and the close button).
    virtual int showMessageBox(const Text& text, unsigned flags, const Text& caption) = 0;
    /// The chosen folder's path, "" on cancel.
    virtual Text browseForFolder(const Text& instruction) = 0;
    /// True when a file was confirmed; dialog.fileName then holds its full path.
    virtual bool openFileDialog(CommonDialog& dialog) = 0;
    /// Runs every queued window message, never the quit.
    virtual void processPendingEvents() = 0;
    /// True once the program is ending (the main window is gone): a running scan stops at once.
    virtual bool isEnding() const = 0;
};

}  // namespace quillet
