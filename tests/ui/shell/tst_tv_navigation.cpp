// The remote-control flag and its hooks, the choice of the next item for an arrow key, and the
// window-mode requests.

#include "shell/screen_mode.h"
#include "shell/tv_navigation.h"

#include <QGuiApplication>
#include <QPointingDevice>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;
using D = TvNavigation::Direction;

namespace {
// The home screen in landscape: LIVE TV on the left, MOVIES above SERIES on the right, the
// reload and settings buttons at the top right, three small tiles below.
const QRectF reload(1160, 10, 44, 44);
// The nearest-item rows rely on the 16 px gaps between neighbouring cards and on which cards
// overlap sideways, so moving one rectangle can change several expected answers.
const QRectF settings(1210, 10, 44, 44);
const QRectF live(20, 70, 687, 560);
const QRectF movies(723, 70, 537, 272);
const QRectF series(723, 358, 537, 272);
const QRectF favorites(20, 646, 405, 56);
const QRectF playlists(437, 646, 406, 56);
const QRectF website(855, 646, 405, 56);
// nearestInDirection answers with a position in this list: reload is 0, live is 2, website is 7.
// The rows below look these numbers up with indexOf, which works because no two rectangles are
// equal.
const QList<QRectF> homeLandscape{reload, settings, live, movies, series, favorites, playlists, website};
} // namespace

// Qt Test runs the slots in the order they stand here, all on one object, so _window and the two
// singletons carry their state from one case to the next. The key cases need the hooks from
// initTestCase; the nearest-item and phone-size cases pass in all they need.
class TestTvNavigation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        _window.resize(300, 200);
        _window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&_window));
        TvNavigation::install();
    }

    void keysSetTheFlagAndTouchClearsIt()
    {
        TvNavigation *navigation = TvNavigation::instance();
        QSignalSpy changes(navigation, &TvNavigation::activeChanged);
        QVERIFY(!navigation->active());

        // Repeats of a held key and key releases are not key presses.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QGuiApplication::sendEvent(&_window, &repeat);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        QGuiApplication::sendEvent(&_window, &release);
        QVERIFY(!navigation->active());
        QCOMPARE(changes.size(), 0);

        QTest::keyClick(&_window, Qt::Key_Right);
        QVERIFY(navigation->active());
        QVERIFY(navigation->focusVisible());

        // Mouse clicks leave the flag alone.
        QTest::mouseClick(&_window, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        QVERIFY(navigation->active());
        QVERIFY(navigation->keyboardHighlight());

        // A touch clears it, and the highlight turns touch-style: no frames at all.
        QPointingDevice *touchScreen = QTest::createTouchDevice();
        // Each touchEvent call sends its event when the temporary it returns is destroyed at the
        // semicolon, so the press arrives before the release. Both use touch point 0 and are
        // therefore one finger.
        QTest::touchEvent(&_window, touchScreen).press(0, QPoint(40, 40));
        QTest::touchEvent(&_window, touchScreen).release(0, QPoint(40, 40));
        QVERIFY(!navigation->active());
        QVERIFY(!navigation->keyboardHighlight());
        QVERIFY(!navigation->focusVisible());

        // The next key brings both back; a mouse click restores the keyboard-style highlight.
        QTest::keyClick(&_window, Qt::Key_Left);
        QVERIFY(navigation->active());
        // After this touch both values are off again. The click then turns on only
        // keyboardHighlight, so the highlight can be keyboard-style while active stays false.
        QTest::touchEvent(&_window, touchScreen).press(0, QPoint(40, 40));
        QTest::touchEvent(&_window, touchScreen).release(0, QPoint(40, 40));
        QTest::mouseClick(&_window, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        QVERIFY(!navigation->active());
        QVERIFY(navigation->keyboardHighlight());
    }

    void installingTwiceAddsTheHooksOnce()
    {
        TvNavigation *navigation = TvNavigation::instance();
        // Switches the flag on first, so that the check after install shows it being reset.
        QTest::keyClick(&_window, Qt::Key_Up);
        QVERIFY(navigation->active());
        TvNavigation::install();
        QVERIFY(!navigation->active());

        // One hook: one key press gives one change, not two.
        QSignalSpy changes(navigation, &TvNavigation::activeChanged);
        QTest::keyClick(&_window, Qt::Key_Up);
        QCOMPARE(changes.size(), 1);
    }

    void theHookNeverConsumesKeys()
    {
        // Counts the presses that reach the window itself. If a hook swallowed one, keyPressEvent
        // would not run and the total would stay below 2.
        struct Recorder : QWindow {
            int presses = 0;
            void keyPressEvent(QKeyEvent *) override { ++presses; }
        } window;
        window.resize(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClick(&window, Qt::Key_Down);
        QTest::keyClick(&window, Qt::Key_Return);
        QCOMPARE(window.presses, 2);
    }

    // Qt Test calls this first and then runs nearestInDirection once for each row. The direction
    // travels as an int and is cast back to D there.
    void nearestInDirection_data()
    {
        QTest::addColumn<QRectF>("from");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("expected"); // index in homeLandscape, -1 for none
        auto index = [](const QRectF &r) { return int(homeLandscape.indexOf(r)); };
        QTest::newRow("live right: movies (upper of two equals)") << live << int(D::right) << index(movies);
        QTest::newRow("series left: live") << series << int(D::left) << index(live);
        QTest::newRow("movies down: series") << movies << int(D::down) << index(series);
        // Website and playlists both lie 16 px below series. Website's centre at x 1057.5 is 66
        // from the centre of series at 991.5; the centre of playlists at 640 is 351.5 away.
        QTest::newRow("series down: website, the closest below") << series << int(D::down) << index(website);
        QTest::newRow("live down: favorites") << live << int(D::down) << index(favorites);
        // Reload starts at x 1160 while live ends at 707, so an item need not overlap sideways to
        // be reached. Settings starts at 1210 and is farther off.
        QTest::newRow("live up: reload, though not above it") << live << int(D::up) << index(reload);
        QTest::newRow("movies up: reload") << movies << int(D::up) << index(reload);
        QTest::newRow("reload right: settings") << reload << int(D::right) << index(settings);
        QTest::newRow("reload down: movies") << reload << int(D::down) << index(movies);
        QTest::newRow("playlists up: live") << playlists << int(D::up) << index(live);
        QTest::newRow("website up: series") << website << int(D::up) << index(series);
        QTest::newRow("favorites right: playlists") << favorites << int(D::right) << index(playlists);
        QTest::newRow("favorites left: nothing") << favorites << int(D::left) << -1;
        QTest::newRow("settings right: nothing") << settings << int(D::right) << -1;
        QTest::newRow("website down: nothing") << website << int(D::down) << -1;
    }
    void nearestInDirection()
    {
        QFETCH(QRectF, from);
        QFETCH(int, direction);
        QFETCH(int, expected);
        QList<QRectF> others = homeLandscape;
        // The start is blanked in place rather than removed, because removal would shift the later
        // indexes away from the expected ones.
        const qsizetype self = others.indexOf(from);
        others[self] = QRectF(); // an empty spot: never a target
        const auto found = TvNavigation::nearestInDirection(from, others, D(direction));
        QCOMPARE(found ? int(*found) : -1, expected);
    }

    void rowsOfAListMoveOneByOne()
    {
        // A grid of three columns: down goes to the item right below, not to a nearer corner.
        QList<QRectF> grid;
        // Filled row by row, so the index is row * 3 + column. Item 4 is the middle one at x 110,
        // y 60, with 1 above it and 7 below.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                grid.append(QRectF(column * 110, row * 60, 100, 50));
        QCOMPARE(TvNavigation::nearestInDirection(grid[4], grid, D::down), 7);
        QCOMPARE(TvNavigation::nearestInDirection(grid[4], grid, D::up), 1);
        QCOMPARE(TvNavigation::nearestInDirection(grid[4], grid, D::left), 3);
        QCOMPARE(TvNavigation::nearestInDirection(grid[4], grid, D::right), 5);
        // Item 8 ends the last row: a step to the right gives no result and does not wrap to
        // another row.
        QCOMPARE(TvNavigation::nearestInDirection(grid[8], grid, D::right), std::nullopt);
    }

    // A phone has either side below 600, and an unknown size counts as one too. With a width that
    // is not a number the answer is no, although the height of 400 alone is under the limit.
    void phoneSize_data()
    {
        QTest::addColumn<std::optional<QSizeF>>("size");
        QTest::addColumn<bool>("phone");
        QTest::newRow("no view") << std::optional<QSizeF>() << true;
        QTest::newRow("599 wide") << std::optional(QSizeF(599, 900)) << true;
        QTest::newRow("599 high") << std::optional(QSizeF(1280, 599)) << true;
        QTest::newRow("600") << std::optional(QSizeF(600, 1024)) << false;
        QTest::newRow("desktop") << std::optional(QSizeF(1280, 800)) << false;
        QTest::newRow("not a number") << std::optional(QSizeF(qQNaN(), 400)) << false;
    }
    void phoneSize()
    {
        QFETCH(std::optional<QSizeF>, size);
        QFETCH(bool, phone);
        QCOMPARE(ScreenMode::isPhoneSize(size), phone);
    }

    void windowModeRequests()
    {
        ScreenMode *mode = ScreenMode::instance();
        QSignalSpy requested(mode, &ScreenMode::requested);

        mode->player();
        QCOMPARE(mode->systemUi(), u"immersiveSticky"_s);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(mode->orientations(), (QStringList{u"landscapeLeft"_s, u"landscapeRight"_s}));

        // The first window stands for the display: 300 × 200 is a phone, locked to portrait.
        mode->app();
        QCOMPARE(mode->systemUi(), u"normal"_s);
        QCOMPARE(mode->orientations(), QStringList{u"portraitUp"_s});

        _window.resize(1280, 800);
        // The resize may take effect later, and app() is expected to judge the window by its size,
        // so wait first. With a shorter side of 800 nothing is locked and the list is empty.
        QTRY_COMPARE(_window.size(), QSize(1280, 800));
        mode->app();
        QCOMPARE(mode->orientations(), QStringList());
        QCOMPARE(requested.size(), 3);
    }

    // A window's size, place and maximised state are what the next start's window opens with.
    void windowPlaceIsKeptAcrossRestarts()
    {
        ScreenMode *mode = ScreenMode::instance();
        // Differs from the first geometry below, so finding it in the settings shows that the move
        // was saved and not the starting place.
        const QRect place(120, 90, 700, 480);
        {
            QWindow first;
            first.setGeometry(60, 40, 400, 300);
            first.show();
            QVERIFY(QTest::qWaitForWindowExposed(&first));
            mode->attachWindow(&first);
            // The window system answers the request a little later; that answer is what is kept.
            first.setGeometry(place);
            QTRY_COMPARE(first.geometry(), place);
            QTRY_COMPARE(QSettings().value(u"window/geometry"_s).toRect(), place);
        }
        {
            QWindow second;
            // Attached before it is shown: the stored place must be there at once, and showing the
            // window must not change it.
            mode->attachWindow(&second);
            QCOMPARE(second.geometry(), place);
            second.show();
            QVERIFY(QTest::qWaitForWindowExposed(&second));
            QTRY_COMPARE(second.geometry(), place);
            second.showMaximized();
            QTRY_VERIFY(QSettings().value(u"window/maximized"_s).toBool());
        }
        QWindow third;
        third.show();
        QVERIFY(QTest::qWaitForWindowExposed(&third));
        // Attached after it is shown: the stored maximised state has to reach a window that is
        // already open.
        mode->attachWindow(&third);
        QVERIFY(third.windowStates().testFlag(Qt::WindowMaximized));
    }

private:
    QWindow _window;
};

QTEST_MAIN(TestTvNavigation)
#include "tst_tv_navigation.moc"
