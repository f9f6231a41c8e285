// The list view's rows as the engine writes and reads them: cells of every length side by side,
// cells written again, rows inserted between others, emptied and rebuilt, and bytes that do not decode.
#include "platform/encoding.h"
#include "platform/gui/listViewComponent.h"

#include <QScrollBar>
#include <QtTest>

#include <array>
#include <cstdint>
#include <vector>

using namespace quillet;

namespace {

using PlainRow = std::array<Text, ListViewRows::columns>;

// Column order matters to the tests below: they read the path at index 3 and the status at index
// 4.
ListViewProperties fiveColumns()
{
    ListViewProperties properties;
    for (const char* header : {"n", "old", "new", "path", "status"})
        properties.columns.push_back({QString::fromLatin1(header), 80});
    return properties;
}

// The size is passed along with the pointer, so the text takes its length from the byte array and
// not from a terminating zero.
Text bytesOf(const QByteArray& bytes)
{
    return Text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The bytes run through 23 values from first and start over, so a cell cut short, shifted or mixed
// with another differs in content as well as length. From 'A' the run is 'A' to 'W', then 'A'
// again. The callers' highest start is 'a', which ends at 'w', so the bytes stay ASCII.
Text filled(std::size_t length, char first)
{
    Text text(length, 'x');
    for (std::size_t at = 0; at < length; ++at)
        text[at] = static_cast<char>(first + static_cast<char>(at % 23));
    return text;
}

// Gives one line per row with the size of each shown cell, and adds the wanted size only where the
// bytes differ. A cell of the right length but wrong content reads "9(want 9)". Contents are left
// out because cells here can run to 300000 bytes.
QString describe(const ListViewComponent& view, const std::vector<PlainRow>& expected)
{
    QString lines;
    // The larger count is used so that rows missing from the view and rows it has too many of are
    // both listed. For the latter there is nothing to compare with, so they get sizes only.
    const int rows = std::max<int>(view.rowCount(), static_cast<int>(expected.size()));
    for (int row = 0; row < rows; ++row) {
        lines += QString::number(row) + u':';
        for (int column = 0; column < ListViewRows::columns; ++column) {
            const Text shown = view.cellText(row, column);
            lines += u' ' + QString::number(shown.size());
            if (row >= static_cast<int>(expected.size()))
                continue;
            const Text& wanted = expected[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            if (shown != wanted)
                lines += QStringLiteral("(want %1)").arg(wanted.size());
        }
        lines += u'\n';
    }
    return lines;
}

// The row counts are compared first, since the loops index expected by the view's rows and would
// run past its end if the view held more.
bool holds(const ListViewComponent& view, const std::vector<PlainRow>& expected)
{
    if (view.rowCount() != static_cast<int>(expected.size()))
        return false;
    for (int row = 0; row < view.rowCount(); ++row)
        for (int column = 0; column < ListViewRows::columns; ++column)
            if (view.cellText(row, column) != expected[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)])
                return false;
    return true;
}

// Appends the row to the view and to expected in one step, keeping the two alike for holds().
// Column 0 goes in as the caption of insertRow, the rest through setCellText at the index
// insertRow returned.
void fill(ListViewComponent& view, std::vector<PlainRow>& expected, const PlainRow& row)
{
    const int at = view.insertRow(-1, row[0]);
    for (int column = 1; column < ListViewRows::columns; ++column)
        view.setCellText(at, column, row[static_cast<std::size_t>(column)]);
    expected.push_back(row);
}

// Shows the view with rows numbered from 1, each with its own path "/p/N" counted from 0.
void showWithRows(ListViewComponent& view, int rows)
{
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Needed only as an argument to fill and dropped on return; callers rely on the row numbers
    // and paths alone.
    std::vector<PlainRow> expected;
    for (int row = 0; row < rows; ++row)
        fill(view, expected, {std::to_string(row + 1), "old", "new", "/p/" + std::to_string(row), ""});
    // QTRY_COMPARE keeps the event loop running until the model reports the rows, so callers can
    // take indexes from the model straight away. Like QVERIFY, it returns from the function on
    // failure, which is why this helper returns void.
    QTRY_COMPARE(view.model()->rowCount(), rows);
}

}  // namespace

// Qt Test runs each private slot as a test, and calls it once per row of the slot with the same
// name plus "_data" where there is one. The class has no fields: each test builds its own view and
// its own expected rows, so the tests do not depend on their order.
class ListViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cellsOfAnyLengthSitSideBySide_data();
    void cellsOfAnyLengthSitSideBySide();
    void cellWrittenAgainKeepsItsNeighbours_data();
    void cellWrittenAgainKeepsItsNeighbours();
    void anyRunOfWritesReadsBackAsWritten();
    void emptiedViewIsRebuiltFromNothingOld();
    void outsideTheRowsCellsAreEmpty_data();
    void outsideTheRowsCellsAreEmpty();
    void shownCellWrittenAgainIsShownAnew();
    void bytesThatDoNotDecodeAreShownAsTheyAre_data();
    void bytesThatDoNotDecodeAreShownAsTheyAre();
    void clickedRowIsSelectedUntilEmptied();
    void keysMoveTheSelectionAsInAListView_data();
    void keysMoveTheSelectionAsInAListView();
};

void ListViewTest::cellsOfAnyLengthSitSideBySide_data()
{
    // The type named here must match what is streamed into the rows exactly, hence std::size_t{0}
    // below, as a plain 0 would be an int.
    QTest::addColumn<std::size_t>("first");
    QTest::addColumn<std::size_t>("second");
    QTest::addColumn<std::size_t>("third");
    QTest::newRow("all empty") << std::size_t{0} << std::size_t{0} << std::size_t{0};
    QTest::newRow("one byte") << std::size_t{1} << std::size_t{0} << std::size_t{1};
    // With seven bits of a length in each byte, 127 is the largest that fits one byte and 16383
    // (2^14 - 1) the largest that fits two.
    QTest::newRow("either side of one length byte") << std::size_t{127} << std::size_t{128} << std::size_t{127};
    QTest::newRow("either side of two length bytes") << std::size_t{16383} << std::size_t{16384} << std::size_t{0};
    QTest::newRow("long between short") << std::size_t{3} << std::size_t{300000} << std::size_t{5};
}

void ListViewTest::cellsOfAnyLengthSitSideBySide()
{
    QFETCH(std::size_t, first);
    QFETCH(std::size_t, second);
    QFETCH(std::size_t, third);
    ListViewComponent view(fiveColumns());
    std::vector<PlainRow> expected;
    const std::array<std::size_t, 3> lengths{first, second, third};
    // The three lengths rotate by one column per row: row 0 has first, second, third, first,
    // second, and row 1 starts with second. Each length so gets different neighbours and also
    // lands in column 0, which is written by insertRow. The starting characters run from 'A' to
    // 'T', a different one for each of the 20 cells, so swapped cells of equal length are noticed.
    for (int row = 0; row < 4; ++row) {
        PlainRow cells;
        for (std::size_t column = 0; column < cells.size(); ++column)
            cells[column] = filled(lengths[(column + static_cast<std::size_t>(row)) % lengths.size()],
                static_cast<char>('A' + row * 5 + static_cast<int>(column)));
        fill(view, expected, cells);
    }
    QVERIFY2(holds(view, expected), qPrintable(describe(view, expected)));
}

// Takes the first, middle and last column of each of three rows through four changes of length, 36
// cases in all. In "same length" the bytes still change, because the test fills the two writes
// from different letters.
void ListViewTest::cellWrittenAgainKeepsItsNeighbours_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<std::size_t>("once");
    QTest::addColumn<std::size_t>("again");
    // Row 2 is the last one written; rows 0 and 1 were followed by others.
    for (const int row : {0, 1, 2}) {
        for (const int column : {0, 2, 4}) {
            const QByteArray where = "row " + QByteArray::number(row) + " column " + QByteArray::number(column);
            QTest::newRow(where + ", longer") << row << column << std::size_t{4} << std::size_t{200};
            QTest::newRow(where + ", shorter") << row << column << std::size_t{200} << std::size_t{4};
            QTest::newRow(where + ", emptied") << row << column << std::size_t{50} << std::size_t{0};
            QTest::newRow(where + ", same length") << row << column << std::size_t{9} << std::size_t{9};
        }
    }
}

void ListViewTest::cellWrittenAgainKeepsItsNeighbours()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(std::size_t, once);
    QFETCH(std::size_t, again);
    ListViewComponent view(fiveColumns());
    std::vector<PlainRow> expected;
    for (int filledRow = 0; filledRow < 3; ++filledRow) {
        PlainRow cells;
        for (std::size_t cell = 0; cell < cells.size(); ++cell)
            cells[cell] = "r" + std::to_string(filledRow) + "c" + std::to_string(cell);
        fill(view, expected, cells);
    }
    // A reference into expected, so assigning to it updates the wanted rows as well. It stays
    // valid because no row is added after this point.
    auto& cell = expected[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    cell = filled(once, 'a');
    view.setCellText(row, column, cell);
    // Checked after the first write too, so that a neighbour damaged there is not blamed on the
    // second. The cells start as four bytes, such as "r1c2".
    QVERIFY2(holds(view, expected), qPrintable(describe(view, expected)));
    cell = filled(again, 'K');
    view.setCellText(row, column, cell);
    QVERIFY2(holds(view, expected), qPrintable(describe(view, expected)));
}

// Inserts anywhere, writes to any cell, empties now and then, against rows kept as plain texts; enough
// writes that the view lets go of many old cells and gathers the rest.
void ListViewTest::anyRunOfWritesReadsBackAsWritten()
{
    ListViewComponent view(fiveColumns());
    std::vector<PlainRow> expected;
    // A fixed seed makes each run perform the same writes, so a step number in a failure can be
    // reached again.
    std::uint32_t state = 12345;
    // A linear congruential generator: the state wraps modulo 2^32 and bits 16 to 30 give the
    // result, as the low bits repeat soonest. The first call turns 12345 into 2644521496, whose
    // bits give 7584, so next(100) returns 84. The argument must not be 0, and values above 32767
    // are never returned.
    const auto next = [&state](std::uint32_t below) {
        state = state * 214013u + 2531011u;
        return ((state >> 16) & 0x7FFF) % below;
    };
    for (int step = 0; step < 40000; ++step) {
        const std::uint32_t what = next(100);
        // Both conditions together hold in about one step of 700, which leaves time for well over
        // a hundred rows to gather between two clearings.
        if (what == 0 && step % 7 == 0) {
            view.deleteAllRows();
            expected.clear();
        } else if (what < 20 || expected.empty()) {
            // The step number makes each caption unique, so a row inserted in the wrong place
            // shows up even while its other cells are empty.
            const Text caption = std::to_string(step);
            // 0 and 3 leave position at -1, which appends; 1 inserts in front; 2 picks any place
            // from 0 up to and including the row count.
            const std::uint32_t where = next(4);
            int position = -1;
            if (where == 1)
                position = 0;
            else if (where == 2)
                position = static_cast<int>(next(static_cast<std::uint32_t>(expected.size()) + 1));
            const int row = view.insertRow(position, caption);
            // Works out the index the view should return, from the size before the insertion. With
            // 3 rows, positions -1 and 3 both give 3, while position 1 gives 1.
            const std::size_t at = position < 0 || position >= static_cast<int>(expected.size())
                ? expected.size()
                : static_cast<std::size_t>(position);
            QCOMPARE(row, static_cast<int>(at));
            PlainRow cells;
            cells[0] = caption;
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), cells);
        } else {
            // The branch above takes over when there are no rows, so next() is not asked for a
            // remainder by 0 here.
            const int row = static_cast<int>(next(static_cast<std::uint32_t>(expected.size())));
            const int column = static_cast<int>(next(ListViewRows::columns));
            // About one text in 50 has 5000 to 24999 bytes; the others have 0 to 299, so cells are
            // emptied now and then as well.
            const std::size_t length = next(50) == 0 ? 5000 + next(20000) : next(300);
            const Text text = filled(length, static_cast<char>('!' + next(60)));
            view.setCellText(row, column, text);
            expected[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
        }
        if (step % 997 == 0)
            QVERIFY2(holds(view, expected),
                qPrintable(QStringLiteral("step %1\n").arg(step) + describe(view, expected)));
    }
    // The last check in the loop falls on step 39880; this one covers the writes after it.
    QVERIFY2(holds(view, expected), qPrintable(describe(view, expected)));
}

void ListViewTest::emptiedViewIsRebuiltFromNothingOld()
{
    ListViewComponent view(fiveColumns());
    std::vector<PlainRow> expected;
    for (int row = 0; row < 2000; ++row)
        fill(view, expected, {std::to_string(row + 1), filled(40, 'a'), filled(30, 'b'), filled(200, 'c'), "ok"});
    QTRY_COMPARE(view.model()->rowCount(), 2000);
    view.deleteAllRows();
    QCOMPARE(view.rowCount(), 0);
    // Compared without waiting, unlike the count after the insertions: the model has to be empty
    // as soon as deleteAllRows returns.
    QCOMPARE(view.model()->rowCount(), 0);
    QCOMPARE(view.cellText(0, 3), Text());

    expected.clear();
    for (int row = 0; row < 3; ++row)
        fill(view, expected, {std::to_string(row + 1), "n" + std::to_string(row), "", "/p/" + std::to_string(row), ""});
    QVERIFY2(holds(view, expected), qPrintable(describe(view, expected)));
    // Row 3 held a 200-byte text in this column before the view was emptied, and must not show it
    // again now that only rows 0 to 2 exist.
    QCOMPARE(view.cellText(3, 3), Text());
    QTRY_COMPARE(view.model()->rowCount(), 3);
    QCOMPARE(view.model()->index(2, 3).data().toString(), QStringLiteral("/p/2"));
    // The row that stood here earlier had 30 bytes in this column, so an empty string shows that
    // the old text is gone from the model too.
    QCOMPARE(view.model()->index(2, 2).data().toString(), QString());
}

// Each case is one step outside the two rows or the columns, with the other index kept valid.
void ListViewTest::outsideTheRowsCellsAreEmpty_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("row before the first") << -1 << 0;
    QTest::newRow("row after the last") << 2 << 0;
    QTest::newRow("column before the first") << 0 << -1;
    QTest::newRow("column after the last") << 1 << ListViewRows::columns;
}

void ListViewTest::outsideTheRowsCellsAreEmpty()
{
    QFETCH(int, row);
    QFETCH(int, column);
    ListViewComponent view(fiveColumns());
    std::vector<PlainRow> expected;
    fill(view, expected, {"1", "a", "b", "c", "d"});
    fill(view, expected, {"2", "e", "f", "g", "h"});
    QCOMPARE(view.cellText(row, column), Text());
    // Writing there changes nothing either.
    view.setCellText(row, column, "written");
    QVERIFY2(holds(view, expected), qPrintable(describe(view, expected)));
}

void ListViewTest::shownCellWrittenAgainIsShownAnew()
{
    ListViewComponent view(fiveColumns());
    std::vector<PlainRow> expected;
    fill(view, expected, {"1", "a", "b", "c", ""});
    fill(view, expected, {"2", "d", "e", "f", ""});
    QTRY_COMPARE(view.model()->rowCount(), 2);
    // Created after the model has taken in both rows, so the signals of the insertions are not
    // counted.
    QSignalSpy changed(view.model(), &QAbstractItemModel::dataChanged);
    const Text done = gbk("操作完成！");
    view.setCellText(0, 4, done);
    // The count is read right after the write, without running the event loop, so the signal must
    // be emitted within setCellText, and once only.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).value<QModelIndex>(), view.model()->index(0, 4));
    QCOMPARE(view.model()->index(0, 4).data().toString(), QString::fromUtf8("操作完成！"));
    // The cells before it in the row and below it in the column must keep their values.
    QCOMPARE(view.model()->index(0, 3).data().toString(), QStringLiteral("c"));
    QCOMPARE(view.model()->index(1, 4).data().toString(), QString());
}

void ListViewTest::bytesThatDoNotDecodeAreShownAsTheyAre_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("a lone lead byte") << QByteArray("\x81");
    QTest::newRow("a four-byte character cut short") << QByteArray("\x81\x30");
    QTest::newRow("bytes no character starts with") << QByteArray("\xFF\xFE");
    QTest::newRow("a character, then a lead byte without its second")
        << QByteArray::fromStdString(gbk("新名")) + QByteArray("\x80");
}

void ListViewTest::bytesThatDoNotDecodeAreShownAsTheyAre()
{
    QFETCH(QByteArray, bytes);
    const Text text = bytesOf(bytes);
    // Makes sure the bytes really fail to decode; otherwise the Latin-1 comparison below would
    // test nothing.
    QVERIFY(!textToUtf8(text));
    ListViewComponent view(fiveColumns());
    view.resize(400, 200);
    view.show();
    std::vector<PlainRow> expected;
    // The undecodable text stands on both sides of one that decodes, so the fallback is seen to
    // apply to single cells and not to the whole row.
    fill(view, expected, {"1", text, gbk("新文件名"), text, ""});
    QVERIFY2(holds(view, expected), qPrintable(describe(view, expected)));
    QTRY_COMPARE(view.model()->rowCount(), 1);
    // Latin-1 turns each byte into the character with the same number, so "\x81\x30" is shown as
    // U+0081 and "0". One bad byte affects its whole cell: the case with two good characters
    // before it is expected as five Latin-1 characters.
    QCOMPARE(view.model()->index(0, 1).data().toString(), QString::fromLatin1(bytes));
    QCOMPARE(view.model()->index(0, 2).data().toString(), QString::fromUtf8("新文件名"));
    // Painted, as the window would draw it.
    QVERIFY(!view.grab().isNull());
}

void ListViewTest::clickedRowIsSelectedUntilEmptied()
{
    ListViewComponent view(fiveColumns());
    showWithRows(view, 5);
    QCOMPARE(view.selectedRow(), -1);
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the view
    // itself. It lands in column 1, while the selection is read as a row.
    const QRect cell = view.visualRect(view.model()->index(3, 1));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(view.selectedRow(), 3);
    // Paths count from 0, so the path in row 3 is "/p/3".
    QCOMPARE(view.cellText(view.selectedRow(), 3), Text("/p/3"));
    view.deleteAllRows();
    QCOMPARE(view.selectedRow(), -1);
}

// The test starts with row 6 of 40 selected, which makes 5 and 7 the neighbours and 39 the last
// row. Ctrl is expected to change nothing about Home and End.
void ListViewTest::keysMoveTheSelectionAsInAListView_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("row");
    QTest::newRow("Home") << int(Qt::Key_Home) << int(Qt::NoModifier) << 0;
    QTest::newRow("End") << int(Qt::Key_End) << int(Qt::NoModifier) << 39;
    QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << 0;
    QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier) << 39;
    QTest::newRow("Down") << int(Qt::Key_Down) << int(Qt::NoModifier) << 7;
    QTest::newRow("Up") << int(Qt::Key_Up) << int(Qt::NoModifier) << 5;
}

void ListViewTest::keysMoveTheSelectionAsInAListView()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, row);
    // Narrower than its columns, so a move along the row would scroll the first column away.
    ListViewProperties properties;
    for (const char* header : {"n", "old", "new", "path", "status"})
        properties.columns.push_back({QString::fromLatin1(header), 180});
    ListViewComponent view(properties);
    showWithRows(view, 40);
    view.setFocus();
    const QModelIndex sixth = view.model()->index(6, 1);
    // Row 6 has to be within the viewport before its rectangle is used for the click.
    view.scrollTo(sixth);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(sixth).center());
    QCOMPARE(view.selectedRow(), 6);
    // Scrolling to column 1 or clicking it may have moved the view sideways. Starting again from
    // the left edge means that any shift found below comes from the key.
    view.horizontalScrollBar()->setValue(0);

    QTest::keyClick(&view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(view.selectedRow(), row);
    // Qt keeps the selection and the current index apart, and later keys move on from the current
    // one, so both must have reached the row.
    QCOMPARE(view.currentIndex().row(), row);
    const QRect shown = view.visualRect(view.model()->index(row, 0));
    // The whole cell must be visible, which covers both directions: End has to scroll down to row
    // 39, and no key may scroll column 0 out on the left.
    QVERIFY2(view.viewport()->rect().contains(shown),
        qPrintable(QStringLiteral("row %1, column 0 drawn at %2,%3 %4x%5")
                       .arg(row)
                       .arg(shown.x())
                       .arg(shown.y())
                       .arg(shown.width())
                       .arg(shown.height())));
}

// Supplies main() with the application object that widgets need. The moc output is included after
// it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(ListViewTest)
#include "listViewTest.moc"
