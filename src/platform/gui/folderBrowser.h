#pragma once

#include "platform/text.h"

#include <QDialog>

class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace quillet {

/// The folder browser: the instruction above a tree of the folders from the root, and an edit box
/// in which a folder can be typed (absolute, or relative to the folder selected in the tree). OK
/// takes only a folder that exists: the one picked in the tree as the tree names it, or, once the
/// box has been edited, the path as typed.
class FolderBrowser : public QDialog {
    Q_OBJECT

public:
    explicit FolderBrowser(const QString& instruction, QWidget* parent = nullptr);

    /// The chosen folder's path: no separator at the end except for the root "/".
    QString chosenFolder() const;

    QTreeView* tree() const { return m_tree; }
    QLineEdit* folderEdit() const { return m_edit; }

    void accept() override;

private:
    QString typedOrSelected() const;
    void selectionChanged();

    QFileSystemModel* m_model;
    QTreeView* m_tree;
    QLineEdit* m_edit;
    QPushButton* m_ok;
    QString m_chosen;
    // The box shows the folder picked in the tree and has not been edited since.
    bool m_showsPick = false;
};

/// Shows the folder browser, modal for the whole program. The chosen folder as a text; "" when
/// the user cancels or the path cannot be named in text.
Text browseForFolder(const Text& instruction);

}  // namespace quillet
