/*
 * Lets the user pick a folder in a tree or type its path, and hands the result back as a text. The
 * tree and the box are kept in step in one direction only: a pick fills the box, but typing does
 * not move the tree. m_showsPick records which of the two was used last, and accept takes the path
 * from that one. browseForFolder runs the dialog and waits until it closes.
 */
#include "folderBrowser.h"

#include "componentStyle.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace quillet {

FolderBrowser::FolderBrowser(const QString& instruction, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8("浏览文件夹"));
    setWindowModality(Qt::ApplicationModal);
    resize(360, 420);

    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QDir::rootPath());

    m_tree = new QTreeView(this);
    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    // Column 0 holds the names; size, type and date are hidden.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->setRootIndex(m_model->index(QDir::rootPath()));
    const QModelIndex home = m_model->index(QDir::homePath());
    m_tree->setCurrentIndex(home);
    m_tree->scrollTo(home);

    m_edit = new QLineEdit(this);
    m_edit->setText(QDir::homePath());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &FolderBrowser::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FolderBrowser::reject);
    // Connected after the home folder was made current, so that first selection does not count as
    // a pick and the box is filled by hand above.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, &FolderBrowser::selectionChanged);
    // textEdited comes only from the user's edits, not from setText, so selectionChanged can fill
    // the box without clearing the flag.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { m_showsPick = false; });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(instruction, this));
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
}

void FolderBrowser::selectionChanged()
{
    m_edit->setText(m_model->filePath(m_tree->currentIndex()));
    m_showsPick = true;
}

QString FolderBrowser::typedOrSelected() const
{
    // Spaces are part of a name: a folder "dir " may stand beside "dir", so nothing is trimmed, and
    // a pick is taken from the tree itself rather than read back from the box.
    const QString selected = m_model->filePath(m_tree->currentIndex());
    if (m_showsPick)
        return selected;
    const QString typed = m_edit->text();
    if (typed.isEmpty())
        return selected;
    if (QDir::isAbsolutePath(typed))
        return typed;
    // A relative path starts at the selected folder: "b" typed while "/home/a" is selected gives
    // "/home/a/b".
    return QDir(selected.isEmpty() ? QDir::rootPath() : selected).filePath(typed);
}

// Replaces the dialog's own accept, so the OK button cannot close it on a path that is missing or
// is a file. The box then gets the focus with its text selected, ready to be retyped. m_chosen is
// set only on success and stays empty after a cancel.
void FolderBrowser::accept()
{
    const QFileInfo folder(typedOrSelected());
    if (!folder.isDir()) {
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    // A folder path ends without a separator, except the root, which is one.
    m_chosen = QDir::cleanPath(folder.absoluteFilePath());
    QDialog::accept();
}

QString FolderBrowser::chosenFolder() const
{
    return m_chosen;
}

Text browseForFolder(const Text& instruction)
{
    // Remembered before the dialog opens, because the dialog has no parent window that would get
    // the activation back. It is restored after OK and after a cancel.
    QWidget* active = QApplication::activeWindow();
    FolderBrowser browser(displayText(instruction));
    if (browser.exec() != QDialog::Accepted) {
        if (active)
            active->activateWindow();
        return {};
    }
    if (active)
        active->activateWindow();
    return textOf(browser.chosenFolder()).value_or(Text());
}

}  // namespace quillet
