/*
 * Exercises the widgets behind a small GUI: the picture-fitting rule, JPEG decoding, the hyperlink
 * and the spin arrows beside a line edit. Qt Test calls the private slots one by one, and a slot
 * whose name has a matching _data slot runs once per table row. The widget tests feed in simulated
 * mouse or key events, or call the widget directly, then read back text, colours, geometry or
 * state. The hyperlink tests replace the opener with a lambda, so no browser starts. The spin
 * tests share a fixture that is built anew for each run, so no state passes between rows.
 */
#include "platform/gui/hyperlink.h"
#include "platform/gui/jpegImage.h"
#include "platform/gui/pictureBox.h"
#include "platform/gui/spinArrows.h"

#include <QAccessible>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

using namespace quillet;

namespace {

// Returns an empty array when the file cannot be opened, so a caller that needs real bytes has to
// check the size itself.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Compares weighted grey with a threshold instead of testing for exact black, because lossy JPEG
// compression shifts pixel values a little.
bool isDark(QRgb pixel)
{
    return qGray(pixel) < 64;
}

}  // namespace

class WidgetsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fitRect_data();
    void fitRect();
    void pictureBoxDrawsByTheFitRule();

    void decodesTheFollowUsPicture();
    void refusesBrokenJpegs_data();
    void refusesBrokenJpegs();
    void artIsInTheResources();

    void linkColoursFollowPointerAndOpening();
    void linkOpensOnlyOnLeftPress();
    void linkIsAnAccessibleLink();

    void spinSteps_data();
    void spinSteps();
    void spinStepSelectsAndFocusesTheBox();
    void spinDoesNothingForDisabledOrHiddenBox();
    void spinArrowsFollowTheBox();
    void heldArrowRepeatsByOneAndWraps();

private:
    // The window owns the other two widgets through Qt's parent-child tree. The raw pointers only
    // borrow them and dangle once the window is destroyed, so keep the fixture alive for the whole
    // test.
    struct SpinFixture {
        std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
        QLineEdit* box = nullptr;
        SpinArrows* arrows = nullptr;
    };
    // Stays outside the slots section, since Qt Test would otherwise try to treat it as a test.
    static SpinFixture makeSpin(const QString& text);
};

void WidgetsTest::fitRect_data()
{
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("follow-us picture fills the box") << QSize(256, 256) << QSize(258, 258) << QRect(0, 0, 256, 256);
    QTest::newRow("same size") << QSize(256, 256) << QSize(256, 256) << QRect(0, 0, 256, 256);
    // Spare space is halved on each axis: (256 - 100) / 2 = 78 and (256 - 50) / 2 = 103.
    QTest::newRow("smaller: centred, not enlarged") << QSize(256, 256) << QSize(100, 50) << QRect(78, 103, 100, 50);
    QTest::newRow("odd spare space rounds down") << QSize(256, 256) << QSize(101, 1) << QRect(77, 127, 101, 1);
    QTest::newRow("wide: scaled to the width") << QSize(256, 256) << QSize(512, 128) << QRect(0, 96, 256, 64);
    QTest::newRow("tall: scaled to the height") << QSize(256, 256) << QSize(100, 400) << QRect(96, 0, 64, 256);
    QTest::newRow("both larger") << QSize(256, 256) << QSize(600, 300) << QRect(0, 64, 256, 128);
    // The width limits the scale, so the height is 200 * 256 / 300 = 170.67, cut to 170, and the
    // top is (256 - 170) / 2 = 43. Rounding to nearest would give 171 and fail this row.
    QTest::newRow("scaled height truncated") << QSize(256, 256) << QSize(300, 200) << QRect(0, 43, 256, 170);
    QTest::newRow("non-square box") << QSize(200, 100) << QSize(400, 400) << QRect(50, 0, 100, 100);
    // An empty size on either side must give a null rectangle, which also rules out a division by
    // a zero picture size.
    QTest::newRow("empty picture") << QSize(256, 256) << QSize(0, 0) << QRect();
    QTest::newRow("empty box") << QSize(0, 0) << QSize(10, 10) << QRect();
}

void WidgetsTest::fitRect()
{
    QFETCH(QSize, box);
    QFETCH(QSize, picture);
    QFETCH(QRect, expected);
    // The qualification is required: inside this member function the plain name would find the
    // test slot, not the free function.
    QCOMPARE(quillet::fitRect(box, picture), expected);
}

void WidgetsTest::pictureBoxDrawsByTheFitRule()
{
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    PictureBox box;
    box.resize(256, 256);
    box.setBackgroundColor(Qt::green);
    box.setPicture(red);

    // grab() paints the widget into a pixmap without showing it. The samples sit on both sides of
    // each vertical edge, 122 against 123 and 132 against 133, so a shift or enlargement by one
    // pixel is caught.
    const QImage shown = box.grab().toImage();
    // A 10 x 10 picture sits at 123..132 both ways, at its own size.
    QCOMPARE(QColor(shown.pixel(123, 123)), QColor(Qt::red));
    QCOMPARE(QColor(shown.pixel(132, 132)), QColor(Qt::red));
    QCOMPARE(QColor(shown.pixel(122, 128)), QColor(Qt::green));
    QCOMPARE(QColor(shown.pixel(133, 128)), QColor(Qt::green));
    QCOMPARE(QColor(shown.pixel(0, 0)), QColor(Qt::green));
}

void WidgetsTest::decodesTheFollowUsPicture()
{
    const QImage picture = decodeJpeg(readAll(QStringLiteral(":/assets/followUs.jpg")));
    QCOMPARE(picture.size(), QSize(258, 258));
    // A white quiet zone, then the top-left finder pattern: dark ring, light ring, dark centre.
    QVERIFY(!isDark(picture.pixel(2, 2)));
    QVERIFY(isDark(picture.pixel(30, 30)));
    QVERIFY(!isDark(picture.pixel(38, 38)));
    QVERIFY(isDark(picture.pixel(51, 51)));
    // The path-based loader must agree with decoding the bytes directly, and it reports a missing
    // resource as a null image.
    QCOMPARE(loadJpeg(QStringLiteral(":/assets/followUs.jpg")).size(), QSize(258, 258));
    QVERIFY(loadJpeg(QStringLiteral(":/assets/missing.jpg")).isNull());
}

void WidgetsTest::refusesBrokenJpegs_data()
{
    const QByteArray good = readAll(QStringLiteral(":/assets/followUs.jpg"));
    // Without this guard a missing resource would yield empty arrays, and the rows derived from it
    // would pass without testing damaged data.
    QVERIFY(good.size() > 1000);
    // Flips bits in every seventh byte from offset 20 on. The first 20 bytes stay intact, so the
    // data still begins like a JPEG and the damage is met further in.
    QByteArray scrambled = good;
    for (qsizetype i = 20; i < scrambled.size(); i += 7)
        scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);

    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a JPEG") << QByteArray("GIF89a this is no picture at all");
    QTest::newRow("start marker only") << QByteArray("\xFF\xD8", 2);
    QTest::newRow("cut in the header") << good.left(100);
    // A picture with half its data gone must be refused whole; a partly filled image would not be
    // null and would fail.
    QTest::newRow("cut in the picture data") << good.left(good.size() / 2);
    QTest::newRow("scrambled") << scrambled;
}

void WidgetsTest::refusesBrokenJpegs()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(decodeJpeg(bytes).isNull());
}

void WidgetsTest::artIsInTheResources()
{
    QCOMPARE(QImage(QStringLiteral(":/assets/icon.png")).isNull(), false);
    for (const char* name : {"addFolder", "addFile", "start", "exit", "preview", "undo"}) {
        const QString path = QStringLiteral(":/assets/toolbar/%1.png").arg(QLatin1String(name));
        const QImage image(path);
        // The size check comes first because a failure leaves the test, so a missing image never
        // reaches the pixel read. The path is the failure message, as the loop would otherwise
        // hide which icon was wrong.
        QVERIFY2(image.size() == QSize(32, 32), qPrintable(path));
        QVERIFY2(image.hasAlphaChannel() && qAlpha(image.pixel(0, 0)) == 0, qPrintable(path));
    }
}

void WidgetsTest::linkColoursFollowPointerAndOpening()
{
    QWidget window;
    window.resize(400, 100);
    auto* link = new Hyperlink(QStringLiteral("Visit"), QUrl(QStringLiteral("https://shop.example.com/")), &window);
    link->setGeometry(100, 40, 200, 24);
    bool openWorks = true;
    std::vector<QUrl> opened;
    // Captures by reference, so flipping openWorks later changes what the next opening reports.
    // Each attempt is recorded, whether it succeeds or not.
    link->setOpener([&](const QUrl& address) {
        opened.push_back(address);
        return openWorks;
    });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(link->textColor(), QColor(0, 0, 255));
    // The point is relative to the link, the middle of its 200 by 24 area. The state is polled
    // because the move may arrive only once the event loop runs.
    QTest::mouseMove(link, QPoint(100, 12));
    QTRY_COMPARE(link->state(), Hyperlink::LinkState::Hover);
    QCOMPARE(link->textColor(), QColor(51, 153, 255));

    // The address opens on the press; the release adds nothing.
    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(100, 12));
    QCOMPARE(opened, std::vector<QUrl>{QUrl(QStringLiteral("https://shop.example.com/"))});
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(100, 12));
    QCOMPARE(opened.size(), std::size_t(1));
    QCOMPARE(link->state(), Hyperlink::LinkState::Hover);

    // (10, 10) in the window lies outside the link, which starts at (100, 40). The visited colour
    // shows only after the pointer leaves, as hover takes precedence.
    QTest::mouseMove(&window, QPoint(10, 10));
    QTRY_COMPARE(link->state(), Hyperlink::LinkState::Visited);
    QCOMPARE(link->textColor(), QColor(128, 0, 0));

    // A failed opening must also undo an earlier success: the link goes from visited back to
    // normal, although the opener was called a second time.
    openWorks = false;
    QTest::mouseMove(link, QPoint(100, 12));
    QTRY_COMPARE(link->state(), Hyperlink::LinkState::Hover);
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(100, 12));
    QTest::mouseMove(&window, QPoint(10, 10));
    QTRY_COMPARE(link->state(), Hyperlink::LinkState::Normal);
    QCOMPARE(link->textColor(), QColor(0, 0, 255));
    QCOMPARE(opened.size(), std::size_t(2));
}

void WidgetsTest::linkOpensOnlyOnLeftPress()
{
    Hyperlink link(QStringLiteral("Visit"), QUrl(QStringLiteral("https://shop.example.com/")));
    int opens = 0;
    // The comma operator counts the call and then returns true, so the opening is reported as
    // successful.
    link.setOpener([&](const QUrl&) { return ++opens, true; });
    link.resize(200, 24);
    link.show();
    QVERIFY(QTest::qWaitForWindowExposed(&link));

    QTest::mouseClick(&link, Qt::RightButton);
    QTest::mouseClick(&link, Qt::MiddleButton);
    QTest::keyClick(&link, Qt::Key_Space);
    QTest::keyClick(&link, Qt::Key_Return);
    QCOMPARE(opens, 0);
    QCOMPARE(link.focusPolicy(), Qt::NoFocus);
    QCOMPARE(link.cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(link.font().pixelSize(), 14);
    QVERIFY(link.font().bold());

    // An address that is no URL is never handed to the browser.
    link.setAddress(QUrl(QStringLiteral("http://[broken")));
    // The malformed host makes the QUrl invalid, and open() must report failure before the opener
    // is reached, which the unchanged count confirms.
    QVERIFY(!link.open());
    QCOMPARE(opens, 0);
}

void WidgetsTest::linkIsAnAccessibleLink()
{
    Hyperlink link(QStringLiteral("Visit the shop"), QUrl(QStringLiteral("https://shop.example.com/")));
    int opens = 0;
    link.setOpener([&](const QUrl&) { return ++opens, true; });

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&link);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Link);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Visit the shop"));
    QVERIFY(accessible->actionInterface());
    // Pressing through the accessibility interface takes the same route to the opener as the mouse
    // does. The link was never shown or hovered, so its state becomes visited at once.
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(opens, 1);
    QCOMPARE(link.state(), Hyperlink::LinkState::Visited);
}

WidgetsTest::SpinFixture WidgetsTest::makeSpin(const QString& text)
{
    SpinFixture fixture;
    fixture.window->resize(300, 120);
    auto* other = new QLineEdit(fixture.window.get());
    other->setGeometry(10, 80, 80, 20);
    fixture.box = new QLineEdit(text, fixture.window.get());
    fixture.box->setGeometry(94, 18, 80, 20);
    fixture.arrows = new SpinArrows(fixture.box);
    // Gives another field the initial focus, so a test can tell that a step moved focus to the
    // box.
    other->setFocus();
    // Returning by value is fine for the raw pointers: the widgets live on the heap and only
    // ownership of the window moves.
    return fixture;
}

void WidgetsTest::spinSteps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("expected");

    // Values run from 1 to 100. In these rows a step that would leave the range lands on 1 going
    // up and on 100 going down, whatever the start: -5 up gives 1, 500 down gives 100.
    QTest::newRow("10 up") << "10" << true << "11";
    QTest::newRow("10 down") << "10" << false << "9";
    QTest::newRow("100 up wraps") << "100" << true << "1";
    QTest::newRow("99 up") << "99" << true << "100";
    QTest::newRow("1 down wraps") << "1" << false << "100";
    QTest::newRow("2 down") << "2" << false << "1";
    // Text without a leading integer behaves like 0: up gives 1, and down passes below 1 and gives
    // 100.
    QTest::newRow("no integer up") << "" << true << "1";
    QTest::newRow("no integer down") << "abc" << false << "100";
    QTest::newRow("leading integer") << " 42abc" << true << "43";
    QTest::newRow("negative up") << "-5" << true << "1";
    QTest::newRow("large down") << "500" << false << "100";
    // Adding or subtracting one here would overflow a 32-bit int, so the limits need handling
    // before or without that arithmetic.
    QTest::newRow("integer limit up") << "2147483647" << true << "1";
    QTest::newRow("integer limit down") << "-2147483648" << false << "100";
}

void WidgetsTest::spinSteps()
{
    QFETCH(QString, text);
    QFETCH(bool, up);
    QFETCH(QString, expected);

    SpinFixture spin = makeSpin(text);
    spin.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(spin.window.get()));
    QTest::mouseClick(up ? spin.arrows->upArrow() : spin.arrows->downArrow(), Qt::LeftButton);
    QCOMPARE(spin.box->text(), expected);
}

void WidgetsTest::spinStepSelectsAndFocusesTheBox()
{
    SpinFixture spin = makeSpin(QStringLiteral("10"));
    spin.window->show();
    // Waits for an active window, not merely an exposed one, because hasFocus() is true only
    // inside the active window.
    QVERIFY(QTest::qWaitForWindowActive(spin.window.get()));
    QVERIFY(!spin.box->hasFocus());

    QTest::mouseClick(spin.arrows->upArrow(), Qt::LeftButton);
    QTRY_VERIFY(spin.box->hasFocus());
    QCOMPARE(spin.box->text(), QStringLiteral("11"));
    QCOMPARE(spin.box->selectedText(), QStringLiteral("11"));

    // Two steps down take 11 to 10 and then 9. The new text must be selected again after each
    // change, or the selection would be lost.
    QTest::mouseClick(spin.arrows->downArrow(), Qt::LeftButton);
    QTest::mouseClick(spin.arrows->downArrow(), Qt::LeftButton);
    QCOMPARE(spin.box->selectedText(), QStringLiteral("9"));
    QCOMPARE(spin.arrows->upArrow()->focusPolicy(), Qt::NoFocus);
    QCOMPARE(spin.arrows->downArrow()->focusPolicy(), Qt::NoFocus);
}

void WidgetsTest::spinDoesNothingForDisabledOrHiddenBox()
{
    SpinFixture spin = makeSpin(QStringLiteral("10"));
    spin.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(spin.window.get()));

    spin.box->setEnabled(false);
    QTest::mouseClick(spin.arrows->upArrow(), Qt::LeftButton);
    spin.arrows->stepUp();
    QCOMPARE(spin.box->text(), QStringLiteral("10"));

    // Enabled again first, so that being hidden is the only reason left for the step to be
    // ignored.
    spin.box->setEnabled(true);
    spin.box->hide();
    spin.arrows->stepDown();
    QCOMPARE(spin.box->text(), QStringLiteral("10"));
    QVERIFY(!spin.box->hasFocus());
}

void WidgetsTest::spinArrowsFollowTheBox()
{
    SpinFixture spin = makeSpin(QStringLiteral("10"));
    spin.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(spin.window.get()));
    // The arrows touch the box's right edge, 94 + 80 = 174, keep a width of 18 and copy the box's
    // top and height.
    QCOMPARE(spin.arrows->geometry(), QRect(174, 18, 18, 20));
    QCOMPARE(spin.arrows->parentWidget(), spin.box->parentWidget());
    QVERIFY(spin.arrows->isVisible());

    spin.box->setGeometry(94, 45, 80, 24);
    QCOMPARE(spin.arrows->geometry(), QRect(174, 45, 18, 24));

    spin.box->hide();
    QVERIFY(spin.arrows->isHidden());
    spin.box->show();
    QVERIFY(spin.arrows->isVisible());

    spin.box->setEnabled(false);
    QVERIFY(!spin.arrows->isEnabled());
    spin.box->setEnabled(true);
    QVERIFY(spin.arrows->isEnabled());

    // A disabled window disables both, and enabling it again brings both back.
    spin.window->setEnabled(false);
    QVERIFY(!spin.arrows->isEnabled());
    // Qt does not re-enable a child that was disabled explicitly when its parent is enabled, so
    // this fails if the arrows keep a disable of their own picked up from the window.
    spin.window->setEnabled(true);
    QVERIFY(spin.arrows->isEnabled());
    QVERIFY(spin.box->isEnabled());
}

void WidgetsTest::heldArrowRepeatsByOneAndWraps()
{
    SpinFixture spin = makeSpin(QStringLiteral("99"));
    spin.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(spin.window.get()));
    QSignalSpy steps(spin.arrows, &SpinArrows::stepped);

    // The press itself steps once, 99 to 100, before any repeat. The wait that follows needs two
    // more steps from the repeat while the button stays down.
    QTest::mousePress(spin.arrows->upArrow(), Qt::LeftButton);
    QCOMPARE(spin.box->text(), QStringLiteral("100"));
    QTRY_VERIFY_WITH_TIMEOUT(steps.count() >= 3, 10000);
    // No event runs between these two lines, so no repeat can slip in: any new step is the release's.
    const qsizetype heldSteps = steps.count();
    QTest::mouseRelease(spin.arrows->upArrow(), Qt::LeftButton);
    QCOMPARE(steps.count(), heldSteps);

    QList<int> values;
    for (const QList<QVariant>& step : steps)
        values.append(step.at(0).toInt());
    QCOMPARE(values.mid(0, 3), (QList<int>{100, 1, 2}));
    // More than three repeats may arrive before the poll notices, so the rest is checked against
    // its predecessor: 3 follows 2, 4 follows 3.
    for (qsizetype i = 3; i < values.size(); ++i)
        QCOMPARE(values.at(i), values.at(i - 1) + 1);
    QCOMPARE(spin.box->text(), QString::number(values.last()));
}

// Supplies main() with an application object, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(WidgetsTest)
#include "widgetsTest.moc"
