// The whole job as a user does it, through the program's own windows, dialogs and boxes, on real
// folders: collect, preview, rename, undo, clear and delete, scans that pump, and the way out.
#include "programDriver.h"

#include "platform/encoding.h"
#include "renamer/randomNames.h"
#include "support/temporaryFolder.h"
#include "platform/gui/spinArrows.h"
#include "ui/fileRecords.h"

#include <QComboBox>
#include <QListView>
#include <QProcess>
#include <QToolButton>
#include <QWindow>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace quillet;
using namespace quillet::testing;

namespace {

const QString done = QString::fromUtf8("操作完成！");
const QString failed = QString::fromUtf8("操作失败！");

// One file of a fixture tree: where it lies, what it holds, and the extension its new name keeps.
struct TreeFile {
    const char* path;
    const char* contents;
    const char* extension;  ///< nullptr: the scan must not list it
};

// Chinese and ASCII names, a name without extension, a dot file, two dot folders and binary bytes.
const TreeFile jobTree[] = {
    {"文档.txt", "第一份文件", "txt"},
    {"photo.JPG", "\xFF\xD8\xFF\xE0\x00\x10JFIF", "JPG"},
    {".profile", "export A=1\n", "profile"},
    {"子目录/报告.docx", "报告内容", "docx"},
    {"子目录/readme", "no extension here", nullptr},
    {"sub/notes.md", "# notes\n", "md"},
    {"sub/深层/data.tar.gz", "\x1F\x8B\x08\x00", "gz"},
    {".git/config", "[core]\n", nullptr},
    {"sub/.cache/blob.bin", "cached", nullptr},
};

// The file without extension is listed; only the dot folders' files are not.
bool isListed(const TreeFile& file)
{
    const std::string path = file.path;
    return path.find("/.") == std::string::npos && path.rfind(".git/", 0) != 0;
}

void writeTree(const TemporaryFolder& folder)
{
    for (const TreeFile& file : jobTree)
        folder.write(file.path, file.contents);
}

// A tree whose scan pumps messages two hundred times: one file in each of many folders, and files
// of the chosen folder's own.
constexpr int manyFolders = 200;

void writeManyFolders(const TemporaryFolder& folder)
{
    folder.write("own-1.txt", "1");
    folder.write("own-2.txt", "2");
    for (int index = 0; index < manyFolders; ++index) {
        char name[32];
        std::snprintf(name, sizeof name, "f%03d/file%03d.dat", index, index);
        folder.write(name, name);
    }
}

// Photos as a camera names them, each with contents of its own.
void writePhotos(const TemporaryFolder& folder, int count)
{
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%03d.jpg", i);
        folder.write(name, "photo #" + std::to_string(i));
    }
}

QString hostString(const TemporaryFolder& folder, const std::string& relative = {})
{
    return QString::fromStdString(relative.empty() ? folder.path() : folder.hostPath(relative));
}

// The rows as the list view shows them, once its model has taken every row.
QList<QStringList> shownRows()
{
    ListViewComponent* view = mainRows();
    [&] { QTRY_COMPARE(view->model()->rowCount(), view->rowCount()); }();
    QList<QStringList> rows;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < ListViewRows::columns; ++column)
            cells << view->model()->index(row, column).data().toString();
        rows << cells;
    }
    return rows;
}

QString describe(const QList<QStringList>& rows)
{
    QString lines;
    for (const QStringList& row : rows)
        lines += row.join(QStringLiteral(" | ")) + u'\n';
    return lines;
}

QString describe(const TemporaryFolder::Snapshot& snapshot)
{
    return QString::fromStdString(TemporaryFolder::describe(snapshot));
}

std::set<QString> listedPaths()
{
    std::set<QString> paths;
    for (int position = 1; position <= fileRecords->count(); ++position)
        paths.insert(QString::fromStdString(textToUtf8(fileRecords->at(position).fullPath).value_or("?")));
    return paths;
}

std::set<QString> pathsUnder(const TemporaryFolder& folder)
{
    std::set<QString> paths;
    for (const auto& [relative, contents] : folder.snapshot()) {
        if (contents != "<folder>")
            paths.insert(hostString(folder, relative));
    }
    return paths;
}

// True in a folder scan's pump: the browser has gone, the toolbar is grey and no box is up.
bool scanRunning()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<FolderBrowser*>(widget))
            return false;
    }
    return mainToolBar() && !mainToolBar()->buttonOf(0)->isEnabled() && !QApplication::activeModalWidget();
}

// A user's click, through the window system, so a disabled or blocked widget takes it as it would.
void clickThroughWindow(QWidget* widget)
{
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, widget->rect().center()));
}

// Ten characters of the pool, then "." and the extension.
void verifyNewName(const Text& newName, const Text& extension)
{
    const std::string_view pool = characterPool();
    QVERIFY2(newName.size() == 20 + 1 + extension.size(), newName.c_str());
    for (std::size_t at = 0; at < 20; at += 2) {
        bool inPool = false;
        for (std::size_t character = 0; character + 1 < pool.size() && !inPool; character += 2)
            inPool = pool.substr(character, 2) == std::string_view(newName).substr(at, 2);
        QVERIFY2(inPool, qPrintable(QString::fromStdString(textToUtf8(newName).value_or("?"))));
    }
    QCOMPARE(newName.substr(20), "." + extension);
}

void greyWhileUp()
{
    verifyCommandButtons(false);
}

// "添加目录", with the folder typed into the browser.
void addFolder(const QString& folder)
{
    answerFolderBrowser(folder);
    clickToolItem(0);
}

// Runs a toolbar command that ends with a notice: grey while the notice is up, enabled after it.
void runToNotice(int item, const char* notice, SeenBox& seen)
{
    answerNextBox(QMessageBox::Ok, &seen, greyWhileUp);
    clickToolItem(item);
    verifyCommandButtons(true);
    QCOMPARE(seen.text, QString::fromUtf8(notice));
    QCOMPARE(seen.caption, QString::fromUtf8("完成"));
}

}  // namespace

class EndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wholeJob();
    void addFileThroughDialog();
    void emptyListRefusesRenameAndUndo();
    void clearAndDeleteAskFirst();
    void toolBarShutDuringScan();
    void deleteDuringScan();
    void clearDuringScan();
    void closingDuringScanEndsProgram_data();
    void closingDuringScanEndsProgram();
    void closeDuringScanChild();
    void exitAsksOnce();
    void undoAfterANewPreviewLeavesEveryFile();
    void everyRowTellsTheTruthAboutItsOwnFile();
    void folderEndingInSpace_data();
    void folderEndingInSpace();
    void typedFolderIsTakenAsTyped();
};

void EndToEndTest::wholeJob()
{
    TemporaryFolder tree;
    writeTree(tree);
    const TemporaryFolder::Snapshot start = tree.snapshot();
    TemporaryFolder::Snapshot afterUndo;
    SeenBox seen;

    const int code = runWithMainWindow([&] {
        answerFolderBrowser(hostString(tree), greyWhileUp);
        clickToolItem(0);
        verifyCommandButtons(true);

        // The rows of the scan: numbered, old names and paths, nothing planned or tried yet.
        QList<QStringList> rows = shownRows();
        std::map<QString, QString> expected;  // path -> old name
        for (const TreeFile& file : jobTree) {
            if (isListed(file))
                expected[hostString(tree, file.path)] = QString::fromStdString(file.path).section(u'/', -1);
        }
        QVERIFY2(rows.size() == static_cast<qsizetype>(expected.size()), qPrintable(describe(rows)));
        bool sawSubFolderFile = false;
        for (qsizetype row = 0; row < rows.size(); ++row) {
            const QStringList& cells = rows[row];
            QCOMPARE(cells[0], QString::number(row + 1));
            QVERIFY2(expected.count(cells[3]), qPrintable(describe(rows)));
            QCOMPARE(cells[1], expected[cells[3]]);
            QCOMPARE(cells[2], QString());
            QCOMPARE(cells[4], QString());
            // Depth first: the chosen folder's own files come before any sub-folder's.
            const bool inSubFolder = cells[3].mid(hostString(tree).size() + 1).contains(u'/');
            QVERIFY2(inSubFolder || !sawSubFolderFile, qPrintable(describe(rows)));
            sawSubFolderFile = sawSubFolderFile || inSubFolder;
        }

        // Preview: every record gets ten pool characters and its own extension.
        clickToolItem(3);
        verifyCommandButtons(true);
        QVERIFY(!QApplication::activeModalWidget());
        for (int position = 1; position <= fileRecords->count(); ++position) {
            const FileRecord& record = fileRecords->at(position);
            verifyNewName(record.newName, record.extension);
            QCOMPARE(mainRows()->cellText(position - 1, 2), record.newName);
        }

        // Someone else's file now stands under one previewed name.
        int squatted = 0;
        for (int position = 1; position <= fileRecords->count(); ++position) {
            if (fileRecords->at(position).oldName == "notes.md")
                squatted = position;
        }
        QVERIFY(squatted > 0);
        const std::string squatter = "sub/" + textToUtf8(fileRecords->at(squatted).newName).value();
        tree.write(squatter, "someone else's");
        TemporaryFolder::Snapshot expectedAfterRename = tree.snapshot();
        afterUndo = expectedAfterRename;

        runToNotice(4, "重命名全部完成！", seen);
        QCOMPARE(seen.count, 1);

        rows = shownRows();
        const std::string root = tree.path() + '/';
        for (int position = 1; position <= fileRecords->count(); ++position) {
            const FileRecord& record = fileRecords->at(position);
            const QStringList& cells = rows[position - 1];
            const bool mustFail = record.extension == "*" || position == squatted;
            QVERIFY2(cells[4] == (mustFail ? failed : done), qPrintable(describe(rows)));
            const std::string folder = textToUtf8(record.directory).value().substr(root.size());
            const std::string oldPath = folder + textToUtf8(record.oldName).value();
            const std::string newPath = folder + textToUtf8(record.newName).value();
            QCOMPARE(cells[3], hostString(tree, mustFail ? oldPath : newPath));
            if (!mustFail) {
                expectedAfterRename[newPath] = expectedAfterRename.at(oldPath);
                expectedAfterRename.erase(oldPath);
            }
        }
        QVERIFY2(tree.snapshot() == expectedAfterRename, qPrintable(describe(tree.snapshot())));
        QCOMPARE(tree.read(squatter), std::string("someone else's"));

        runToNotice(6, "撤销全部完成！", seen);
        QCOMPARE(seen.count, 2);
        // The squatter's name is the one the undo starts from, but its old name is taken: it stays.
        rows = shownRows();
        for (int position = 1; position <= fileRecords->count(); ++position) {
            const bool mustFail = fileRecords->at(position).extension == "*" || position == squatted;
            QVERIFY2(rows[position - 1][4] == (mustFail ? failed : done), qPrintable(describe(rows)));
            QCOMPARE(rows[position - 1][3], QString::fromStdString(textToUtf8(fileRecords->at(position).fullPath).value()));
        }
        unloadWindow(*liveMainWindow());
    });
    QCOMPARE(code, 0);
    QVERIFY2(tree.snapshot() == afterUndo, qPrintable(describe(tree.snapshot())));
    // Back to the exact start, but for the file that was never ours.
    TemporaryFolder::Snapshot withoutSquatter = tree.snapshot();
    for (auto it = withoutSquatter.begin(); it != withoutSquatter.end();) {
        it = it->second == "someone else's" ? withoutSquatter.erase(it) : std::next(it);
    }
    QVERIFY2(withoutSquatter == start, qPrintable(describe(withoutSquatter)));
}

void EndToEndTest::addFileThroughDialog()
{
    TemporaryFolder tree;
    tree.write("readme", "no dot");
    tree.write("报告.txt", "报告");
    const TemporaryFolder::Snapshot start = tree.snapshot();
    const QString noDot = hostString(tree, "readme");
    const QString chinese = hostString(tree, "报告.txt");

    const int code = runWithMainWindow([&] {
        answerFileDialog(noDot, [&](QFileDialog* dialog) {
            greyWhileUp();
            QCOMPARE(dialog->windowTitle(), QString::fromUtf8("选择一个文件"));
            QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText(),
                QString::fromUtf8("所有文件（*.*）"));
            QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(), QString());
            // The one filter shows a name without a dot, and lets it be chosen.
            dialog->setDirectory(hostString(tree));
            auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
            const auto shownEnabled = [list](const QString& name) {
                for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
                    const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
                    if (index.data().toString() == name)
                        return (index.flags() & Qt::ItemIsEnabled) != 0;
                }
                return false;
            };
            QTRY_VERIFY(shownEnabled(QStringLiteral("readme")));
            QVERIFY(shownEnabled(QString::fromUtf8("报告.txt")));
        });
        clickToolItem(1);
        verifyCommandButtons(true);
        QList<QStringList> rows = shownRows();
        QCOMPARE(rows, (QList<QStringList>{{"1", "readme", "", noDot, ""}}));

        // The next opening starts from the file chosen last; choosing it again lists it once, and
        // the view is rebuilt all the same (the selection goes with the old rows).
        mainRows()->selectRow(0);
        answerFileDialog(noDot, [&](QFileDialog* dialog) {
            QCOMPARE(dialog->selectedFiles(), QStringList{noDot});
        });
        clickToolItem(1);
        QCOMPARE(shownRows(), rows);
        QCOMPARE(mainRows()->selectedRow(), -1);

        answerFileDialog(chinese);
        clickToolItem(1);
        rows = shownRows();
        QCOMPARE(rows, (QList<QStringList>{{"1", "readme", "", noDot, ""}, {"2", QString::fromUtf8("报告.txt"), "", chinese, ""}}));
        QCOMPARE(fileRecords->at(2).directory, Text(tree.text()));
        QCOMPARE(fileRecords->at(2).extension, Text("txt"));

        // Cancel adds nothing, keeps the last path for the next opening, and still rebuilds.
        mainRows()->selectRow(1);
        answerFileDialog(QString(), [&](QFileDialog* dialog) {
            greyWhileUp();
            QCOMPARE(dialog->selectedFiles(), QStringList{chinese});
        });
        clickToolItem(1);
        verifyCommandButtons(true);
        QCOMPARE(shownRows(), rows);
        QCOMPARE(mainRows()->selectedRow(), -1);
        QCOMPARE(fileRecords->count(), 2);
        unloadWindow(*liveMainWindow());
    });
    QCOMPARE(code, 0);
    QVERIFY(tree.snapshot() == start);
}

void EndToEndTest::emptyListRefusesRenameAndUndo()
{
    SeenBox seen;
    const int code = runWithMainWindow([&] {
        for (const int item : {4, 6}) {
            answerNextBox(QMessageBox::Ok, &seen, greyWhileUp);
            clickToolItem(item);
            verifyCommandButtons(true);
            QCOMPARE(seen.text, QString::fromUtf8("请先添加文件！"));
            QCOMPARE(seen.caption, QString::fromUtf8("错误"));
        }
        QCOMPARE(seen.count, 2);
        // With nothing listed, neither button under the list asks anything.
        UnexpectedModals unexpected;
        clickThroughWindow(mainButton("按钮1"));
        clickThroughWindow(mainButton("按钮2"));
        processPendingEvents();
        QCOMPARE(unexpected.count(), 0);
        unloadWindow(*liveMainWindow());
    });
    QCOMPARE(code, 0);
}

void EndToEndTest::clearAndDeleteAskFirst()
{
    TemporaryFolder tree;
    writeTree(tree);
    const TemporaryFolder::Snapshot start = tree.snapshot();
    SeenBox seen;
    const int code = runWithMainWindow([&] {
        addFolder(hostString(tree));
        const QList<QStringList> before = shownRows();
        QVERIFY(before.size() >= 3);

        // A row, but none selected: no question.
        {
            UnexpectedModals unexpected;
            clickThroughWindow(mainButton("按钮2"));
            processPendingEvents();
            QCOMPARE(unexpected.count(), 0);
        }

        struct Case {
            const char* button;
            QMessageBox::StandardButton answer;
            const char* text;
            const char* caption;
        };
        const Case cancels[] = {
            {"按钮1", QMessageBox::Cancel, "确实要清空所有项目？", "清空"},
            {"按钮2", QMessageBox::Cancel, "确实要删除选定项目？", "删除"},
        };
        for (const Case& question : cancels) {
            mainRows()->selectRow(1);
            answerNextBox(question.answer, &seen);
            QTest::mouseClick(mainButton(question.button), Qt::LeftButton);
            QCOMPARE(seen.text, QString::fromUtf8(question.text));
            QCOMPARE(seen.caption, QString::fromUtf8(question.caption));
            QCOMPARE(shownRows(), before);
        }

        // OK on delete: the selected row's record goes, the rest are numbered again, nothing selected.
        mainRows()->selectRow(1);
        answerNextBox(QMessageBox::Ok, &seen);
        QTest::mouseClick(mainButton("按钮2"), Qt::LeftButton);
        QList<QStringList> expected = before;
        expected.removeAt(1);
        for (qsizetype row = 0; row < expected.size(); ++row)
            expected[row][0] = QString::number(row + 1);
        QCOMPARE(shownRows(), expected);
        QCOMPARE(mainRows()->selectedRow(), -1);
        QCOMPARE(fileRecords->count(), static_cast<int>(expected.size()));

        answerNextBox(QMessageBox::Ok, &seen);
        QTest::mouseClick(mainButton("按钮1"), Qt::LeftButton);
        QCOMPARE(seen.text, QString::fromUtf8("确实要清空所有项目？"));
        QCOMPARE(seen.count, 4);
        QCOMPARE(mainRows()->rowCount(), 0);
        QCOMPARE(fileRecords->count(), 0);
        verifyCommandButtons(true);

        answerNextBox(QMessageBox::Ok, &seen);
        clickToolItem(4);
        QCOMPARE(seen.text, QString::fromUtf8("请先添加文件！"));
        unloadWindow(*liveMainWindow());
    });
    QCOMPARE(code, 0);
    QVERIFY2(tree.snapshot() == start, qPrintable(describe(tree.snapshot())));
}

void EndToEndTest::toolBarShutDuringScan()
{
    TemporaryFolder tree;
    writeManyFolders(tree);
    bool checked = false;
    const int code = runWithMainWindow([&] {
        answerFolderBrowser(hostString(tree));
        atPumpWhere([] { return scanRunning() && fileRecords->count() > 2; }, [&] {
            verifyCommandButtons(false);
            const int found = fileRecords->count();
            UnexpectedModals unexpected;
            for (const int item : commandButtons)
                clickThroughWindow(mainToolBar()->buttonOf(item));
            // The first scan into an empty list: the view has no rows yet, so nothing to clear.
            clickThroughWindow(mainButton("按钮1"));
            processPendingEvents();
            QCOMPARE(unexpected.count(), 0);
            QCOMPARE(mainRows()->rowCount(), 0);
            QVERIFY(fileRecords->count() >= found);
            checked = true;
        });
        clickToolItem(0);
        QVERIFY(checked);
        verifyCommandButtons(true);
        QCOMPARE(listedPaths(), pathsUnder(tree));
        QCOMPARE(mainRows()->rowCount(), manyFolders + 2);
        unloadWindow(*liveMainWindow());
    });
    QCOMPARE(code, 0);
}

void EndToEndTest::deleteDuringScan()
{
    TemporaryFolder tree;
    writeManyFolders(tree);
    const QString first = hostString(tree, "own-1.txt");
    const QString second = hostString(tree, "own-2.txt");
    SeenBox seen;
    const int code = runWithMainWindow([&] {
        for (const QString& path : {first, second}) {
            answerFileDialog(path);
            clickToolItem(1);
        }
        QCOMPARE(fileRecords->count(), 2);

        answerFolderBrowser(hostString(tree));
        // At the chosen folder's own pump, before its files are read: the first file goes, and the
        // scan lists it again when it reads the folder.
        atPumpWhere([] { return scanRunning() && fileRecords->count() == 2; }, [&] {
            mainRows()->selectRow(0);
            answerNextBox(QMessageBox::Ok, &seen, greyWhileUp);
            QTest::mouseClick(mainButton("按钮2"), Qt::LeftButton);
            QCOMPARE(seen.text, QString::fromUtf8("确实要删除选定项目？"));
            QCOMPARE(shownRows(), (QList<QStringList>{{"1", "own-2.txt", "", second, ""}}));
            QCOMPARE(mainRows()->selectedRow(), -1);
            // Further down, the second file goes; the view, rebuilt at once, shows what the scan
            // has collected so far.
            atPumpWhere([] { return scanRunning() && fileRecords->count() > 5; }, [&] {
                mainRows()->selectRow(0);
                answerNextBox(QMessageBox::Ok, &seen, greyWhileUp);
                QTest::mouseClick(mainButton("按钮2"), Qt::LeftButton);
                const QList<QStringList> rows = shownRows();
                QVERIFY(rows.size() >= 5);
                QCOMPARE(rows.size(), fileRecords->count());
                QCOMPARE(mainRows()->selectedRow(), -1);
                for (const QStringList& row : rows)
                    QVERIFY2(row[3] != second, qPrintable(describe(rows)));
            });
        });
        clickToolItem(0);
        verifyCommandButtons(true);
        QCOMPARE(seen.count, 2);
        // The first came back with its folder's files; the second's folder had been read already.
        std::set<QString> expected = pathsUnder(tree);
        expected.erase(second);
        QCOMPARE(listedPaths(), expected);
        QCOMPARE(static_cast<std::size_t>(shownRows().size()), expected.size());
        unloadWindow(*liveMainWindow());
    });
    QCOMPARE(code, 0);
}

void EndToEndTest::clearDuringScan()
{
    TemporaryFolder elsewhere;
    elsewhere.write("a.txt", "a");
    elsewhere.write("b.txt", "b");
    TemporaryFolder tree;
    writeManyFolders(tree);
    SeenBox seen;
    std::set<QString> cleared;
    const int code = runWithMainWindow([&] {
        addFolder(hostString(elsewhere));
        QCOMPARE(mainRows()->rowCount(), 2);

        answerFolderBrowser(hostString(tree));
        atPumpWhere([] { return scanRunning() && fileRecords->count() > 5; }, [&] {
            cleared = listedPaths();
            answerNextBox(QMessageBox::Ok, &seen, greyWhileUp);
            QTest::mouseClick(mainButton("按钮1"), Qt::LeftButton);
            QCOMPARE(seen.text, QString::fromUtf8("确实要清空所有项目？"));
            QCOMPARE(fileRecords->count(), 0);
            QCOMPARE(mainRows()->rowCount(), 0);
        });
        clickToolItem(0);
        verifyCommandButtons(true);
        // Only what the scan found after the clearing is left.
        std::set<QString> all = pathsUnder(tree);
        all.merge(pathsUnder(elsewhere));
        const std::set<QString> listed = listedPaths();
        QVERIFY(!listed.empty());
        for (const QString& path : cleared)
            QVERIFY2(!listed.count(path), qPrintable(path));
        std::set<QString> both = listed;
        both.insert(cleared.begin(), cleared.end());
        QCOMPARE(both, all);
        QCOMPARE(static_cast<std::size_t>(shownRows().size()), listed.size());
        unloadWindow(*liveMainWindow());
    });
    QCOMPARE(code, 0);
}

void EndToEndTest::closingDuringScanEndsProgram_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Esc") << "esc";
    QTest::newRow("close box") << "closeBox";
}

void EndToEndTest::closingDuringScanEndsProgram()
{
    QFETCH(QString, way);
    TemporaryFolder tree;
    writeManyFolders(tree);
    const TemporaryFolder::Snapshot start = tree.snapshot();

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUILLET_CLOSE_CHILD"), way);
    environment.insert(QStringLiteral("QUILLET_CLOSE_TREE"), hostString(tree));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("closeDuringScanChild")});
    QVERIFY(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAll());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit, qPrintable(output));
    QVERIFY2(child.exitCode() == 0, qPrintable(output));
    QVERIFY2(output.contains(QString::fromUtf8("box: 确实要退出工具？ / 确认退出")), qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("program ended with 0")), qPrintable(output));
    // The scan stopped in the pump that closed the window: nothing was added after it.
    const QRegularExpression atClose(QStringLiteral("records at close: (\\d+)"));
    const QRegularExpression atEnd(QStringLiteral("records at end: (\\d+)"));
    const QString closed = atClose.match(output).captured(1);
    QVERIFY2(!closed.isEmpty(), qPrintable(output));
    QCOMPARE(atEnd.match(output).captured(1), closed);
    QVERIFY(closed.toInt() < manyFolders);
    QVERIFY2(tree.snapshot() == start, qPrintable(describe(tree.snapshot())));
}

void EndToEndTest::closeDuringScanChild()
{
    const QString way = qEnvironmentVariable("QUILLET_CLOSE_CHILD");
    if (way.isEmpty())
        QSKIP("runs only as the child of closingDuringScanEndsProgram");
    const QString folder = qEnvironmentVariable("QUILLET_CLOSE_TREE");
    // Runs before the program's own exit routine, which frees the list.
    registerExitCallback([] {
        std::printf("records at end: %d\n", fileRecords ? fileRecords->count() : -1);
        std::fflush(stdout);
    });
    SeenBox seen;
    const int code = runWithMainWindow([&] {
        answerFolderBrowser(folder);
        atPumpWhere([] { return scanRunning() && fileRecords->count() > 3; }, [&] {
            std::printf("records at close: %d\n", fileRecords->count());
            answerNextBox(QMessageBox::Ok, &seen);
            if (way == QLatin1String("esc"))
                QTest::keyClick(mainRows(), Qt::Key_Escape);
            else
                liveMainWindow()->close();
            std::printf("box: %s / %s\n", seen.text.toUtf8().constData(), seen.caption.toUtf8().constData());
            std::fflush(stdout);
        });
        clickToolItem(0);
        // The click returns into a program whose main window has gone.
        QVERIFY(!liveMainWindow());
    });
    std::printf("program ended with %d\n", code);
    std::fflush(stdout);
    QCOMPARE(code, 0);
    QCOMPARE(seen.count, 1);
}

void EndToEndTest::exitAsksOnce()
{
    TemporaryFolder tree;
    writeTree(tree);
    SeenBox seen;
    std::unique_ptr<UnexpectedModals> afterOk;
    const int code = runWithMainWindow([&] {
        addFolder(hostString(tree));
        const QList<QStringList> rows = shownRows();

        answerNextBox(QMessageBox::Cancel, &seen, greyWhileUp);
        clickToolItem(7);
        QCOMPARE(seen.text, QString::fromUtf8("确实要退出工具？"));
        QCOMPARE(seen.caption, QString::fromUtf8("确认退出"));
        processPendingEvents();
        QVERIFY(liveMainWindow() && liveMainWindow()->isVisible());
        verifyCommandButtons(true);
        QCOMPARE(shownRows(), rows);

        answerNextBox(QMessageBox::Ok, &seen, greyWhileUp);
        clickToolItem(7);
        // The close query must not ask again on the way out.
        afterOk = std::make_unique<UnexpectedModals>();
    });
    QCOMPARE(code, 0);
    QCOMPARE(seen.count, 2);
    QCOMPARE(afterOk->count(), 0);
    QVERIFY(!fileRecords);
}

// Both length boxes down to 1 with their spin arrows, as a user sets them: at most a hundred clicks
// each, so arrows that do nothing fail the test rather than hang it.
void setBothLengthsToOne()
{
    for (SpinArrows* arrows : liveMainWindow()->findChildren<SpinArrows*>()) {
        for (int click = 0; click < 100 && arrows->box()->text() != QStringLiteral("1"); ++click)
            QTest::mouseClick(arrows->downArrow(), Qt::LeftButton);
        QCOMPARE(arrows->box()->text(), QStringLiteral("1"));
    }
}

// Preview, rename, preview again, undo, with one-character names: the second preview draws names
// that other files bear since the rename, and the undo must not give those files this file's name.
void EndToEndTest::undoAfterANewPreviewLeavesEveryFile()
{
    TemporaryFolder tree;
    writePhotos(tree, 150);
    TemporaryFolder::FilesByContents afterRename;
    SeenBox seen;

    const int code = runWithMainWindow([&] {
        addFolder(hostString(tree));
        setBothLengthsToOne();
        if (QTest::currentTestFailed())
            return;
        clickToolItem(3);
        runToNotice(4, "重命名全部完成！", seen);
        QList<QStringList> rows = shownRows();
        QCOMPARE(rows.size(), 150);
        for (const QStringList& row : rows)
            QVERIFY2(row[4] == done && row[2].size() == 5, qPrintable(describe(rows)));
        afterRename = tree.filesByContents();

        clickToolItem(3);
        runToNotice(6, "撤销全部完成！", seen);
        rows = shownRows();
        for (const QStringList& row : rows)
            QVERIFY2(row[4] == failed, qPrintable(describe(rows)));
        unloadWindow(*liveMainWindow());
    });
    QCOMPARE(code, 0);
    QVERIFY2(tree.filesByContents() == afterRename, qPrintable(describe(tree.snapshot())));
}

// Each row's status checked against its own file, the one that bore the row's path when it was
// listed, followed by contents and inode: "操作完成！" moved that file from the name the pass moves
// from to the one it gives, and the path column names it there; any other status left it where it
// was. No file is lost, doubled or moved with no row reporting it.
class RowsFollowFiles {
public:
    explicit RowsFollowFiles(const TemporaryFolder& tree) : m_tree(tree) {}

    void learnRows()
    {
        const auto places = m_tree.filesByContents();
        m_own.clear();
        for (const QStringList& row : shownRows()) {
            std::string contents;
            for (const auto& [held, place] : places)
                if (place.path == below(row[3]))
                    contents = held;
            m_own.push_back(contents);
        }
    }

    void runChecked(int item, const char* notice, SeenBox& seen)
    {
        const auto before = m_tree.filesByContents();
        runToNotice(item, notice, seen);
        const auto after = m_tree.filesByContents();
        const QList<QStringList> rows = shownRows();
        QCOMPARE(static_cast<std::size_t>(rows.size()), m_own.size());
        QString problems;
        std::set<std::string> moved;
        for (int row = 0; row < rows.size(); ++row) {
            if (rows[row][4] != done)
                continue;
            const std::string folder = below(rows[row][3]).substr(0, below(rows[row][3]).rfind('/') + 1);
            const bool undo = item == 6;
            const std::string from = folder + rows[row][undo ? 2 : 1].toStdString();
            const std::string to = folder + rows[row][undo ? 1 : 2].toStdString();
            const std::string& own = m_own[static_cast<std::size_t>(row)];
            moved.insert(own);
            if (!before.count(own) || !after.count(own) || before.at(own).path != from || after.at(own).path != to
                || below(rows[row][3]) != to)
                problems += QStringLiteral("row %1 says %2 -> %3 done, but its own file (%4) went from %5 to %6\n")
                                .arg(row)
                                .arg(QString::fromStdString(from), QString::fromStdString(to),
                                     QString::fromStdString(own),
                                     QString::fromStdString(before.count(own) ? before.at(own).path : "nowhere"),
                                     QString::fromStdString(after.count(own) ? after.at(own).path : "nowhere"));
        }
        for (const auto& [contents, place] : before) {
            if (!after.count(contents))
                problems += QStringLiteral("lost: %1\n").arg(QString::fromStdString(contents));
            else if (after.at(contents).inode != place.inode)
                problems += QStringLiteral("another inode: %1\n").arg(QString::fromStdString(contents));
            else if (!moved.count(contents) && after.at(contents).path != place.path)
                problems += QStringLiteral("%1 moved with no row reporting it\n").arg(QString::fromStdString(contents));
        }
        QVERIFY2(after.size() == before.size() && problems.isEmpty(), qPrintable(problems + describe(rows)));
    }

private:
    std::string below(const QString& path) const
    {
        const std::string host = path.toStdString();
        const std::string root = m_tree.path() + "/";
        return host.starts_with(root) ? host.substr(root.size()) : host;
    }

    const TemporaryFolder& m_tree;
    std::vector<std::string> m_own;
};

// As an earlier run at length 1 leaves a folder, every name a single character of the pool: the
// next run's names keep meeting the old ones, and a second rename after a new preview finds other
// rows' files under some of its old names.
void EndToEndTest::everyRowTellsTheTruthAboutItsOwnFile()
{
    TemporaryFolder tree;
    writePhotos(tree, 150);
    SeenBox seen;
    RowsFollowFiles rows(tree);
    const int earlierRun = runWithMainWindow([&] {
        addFolder(hostString(tree));
        setBothLengthsToOne();
        clickToolItem(3);
        runToNotice(4, "重命名全部完成！", seen);
        unloadWindow(*liveMainWindow());
    });
    QCOMPARE(earlierRun, 0);

    const int code = runWithMainWindow([&] {
        addFolder(hostString(tree));
        setBothLengthsToOne();
        if (QTest::currentTestFailed())
            return;
        rows.learnRows();
        for (int round = 0; round < 2 && !QTest::currentTestFailed(); ++round) {
            clickToolItem(3);
            rows.runChecked(4, "重命名全部完成！", seen);
        }
        if (!QTest::currentTestFailed())
            rows.runChecked(6, "撤销全部完成！", seen);
        unloadWindow(*liveMainWindow());
    });
    QCOMPARE(code, 0);
}

void EndToEndTest::folderEndingInSpace_data()
{
    QTest::addColumn<bool>("picked");   // in the tree; else typed into the edit box
    QTest::addColumn<bool>("sibling");  // "dir" beside "dir "
    QTest::newRow("picked, beside dir") << true << true;
    QTest::newRow("picked, alone") << true << false;
    QTest::newRow("typed, beside dir") << false << true;
    QTest::newRow("typed, alone") << false << false;
}

void EndToEndTest::folderEndingInSpace()
{
    QFETCH(bool, picked);
    QFETCH(bool, sibling);
    TemporaryFolder tree;
    tree.write("sp/dir /spaced.txt", "spaced");
    tree.write("sp/dir /inner/deeper.txt", "deeper");
    if (sibling)
        tree.write("sp/dir/plain.txt", "plain");
    const QString chosen = hostString(tree, "sp/dir ");
    const int code = runWithMainWindow([&] {
        if (picked)
            pickInFolderBrowser(chosen);
        else
            answerFolderBrowser(chosen);
        clickToolItem(0);
        verifyCommandButtons(true);
        const std::set<QString> expected = {hostString(tree, "sp/dir /spaced.txt"),
                                            hostString(tree, "sp/dir /inner/deeper.txt")};
        QVERIFY2(listedPaths() == expected, qPrintable(describe(shownRows())));
        QCOMPARE(shownRows().size(), 2);
        unloadWindow(*liveMainWindow());
    });
    QCOMPARE(code, 0);
}

void EndToEndTest::typedFolderIsTakenAsTyped()
{
    TemporaryFolder tree;
    tree.write("sp/dir/plain.txt", "plain");
    bool stayedOpen = false;
    const int code = runWithMainWindow([&] {
        // "dir " does not exist, though "dir" does: OK keeps the browser open.
        when([] { return openFolderBrowser() != nullptr; }, [&] {
            FolderBrowser* browser = openFolderBrowser();
            typeIntoBrowser(browser, hostString(tree, "sp/dir "));
            browserButton(browser, QDialogButtonBox::Ok)->click();
            stayedOpen = browser->isVisible();
            if (stayedOpen)
                browserButton(browser, QDialogButtonBox::Cancel)->click();
        });
        clickToolItem(0);
        verifyCommandButtons(true);
        QVERIFY(stayedOpen);
        QCOMPARE(fileRecords->count(), 0);
        unloadWindow(*liveMainWindow());
    });
    QCOMPARE(code, 0);
}

QTEST_MAIN(EndToEndTest)
#include "endToEndTest.moc"
