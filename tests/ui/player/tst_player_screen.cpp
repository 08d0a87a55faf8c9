#include "player/mpv_engine.h"
#include "player/player_controller.h"
#include "drawing_tests.h"
#include "player_media.h"
#include "player_state.h"
#include "playback/playback.h"
#include "shell/ui_language.h"
#include "l10n/l10n.h"
#include "shell/screen_mode.h"
#include "fake_provider.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QStyleHints>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KavrinPlugin)

using namespace std::chrono_literals;

// The player screen as users see it: real QML, real libmpv drawing into the scene, real
// media from a loopback server, driven by keys and taps. Saves a picture of each state.
class TestPlayerScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<PlayerState> app;
    std::unique_ptr<MediaServer> server;
    std::unique_ptr<QQuickView> view;
    std::unique_ptr<UiLanguage> language;
    QQuickItem *stack = nullptr;
    QQuickItem *screen = nullptr;
    PlayerController *player = nullptr;

    // Pushes a player screen for `playlist`, on libmpv without sound, with quick timers.
    bool open(const PlayerPlaylist &playlist, PlayerController::Timings timings = {.hide = 600ms},
              const QVariantMap &hooks = {})
    {
        if (screen && !player->shown()) { // an earlier player of the same test, closed
            delete screen;
            screen = nullptr;
        }
        QQmlComponent component(view->engine(), QUrl("qrc:/Kavrin/qml/screens/PlayerScreen.qml"));
        if (!component.isReady()) {
            qWarning() << component.errors();
            return false;
        }
        QObject *object = component.beginCreate(view->rootContext());
        QVariantMap properties = hooks;
        properties.insert("playlist", QVariant::fromValue(playlist));
        component.setInitialProperties(object, properties);
        player = object->findChild<PlayerController *>();
        player->setEngine(std::make_unique<MpvEngine>(MpvEngine::Options{{"ao", "null"}}));
        player->setTimings(timings);
        component.completeCreate();
        screen = qobject_cast<QQuickItem *>(object);
        QMetaObject::invokeMethod(stack, "pushItem", Q_ARG(QVariant, QVariant::fromValue(object)));
        return QTest::qWaitFor([this] { return screen->hasActiveFocus() && !stack->property("busy").toBool(); });
    }

    // Walks the scene, not the object tree: list delegates and sheets live elsewhere there.
    static QQuickItem *findIn(QQuickItem *item, const QString &name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findIn(child, name))
                return found;
        }
        return nullptr;
    }
    QQuickItem *find(const char *name) const { return findIn(view->contentItem(), QString::fromLatin1(name)); }
    bool shown(const char *name) const
    {
        QQuickItem *item = find(name);
        return item && item->isVisible();
    }
    // A property of a named item; invalid when there is no such item.
    QVariant property(const char *name, const char *property) const
    {
        QQuickItem *item = find(name);
        return item ? item->property(property) : QVariant();
    }
    QString text(const char *name) const { return property(name, "text").toString(); }

    void snapshot(const QString &name)
    {
        view->grabWindow().save(QStringLiteral("player_%1.png").arg(name));
    }

    // The middle of the item once it has come to rest inside the window (sheets slide in).
    QPoint settle(const char *name)
    {
        QQuickItem *item = find(name);
        if (!item)
            return {};
        const auto centre = [item] { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); };
        QPoint at = centre();
        const bool resting = QTest::qWaitFor([&] {
            QTest::qWait(50);
            return std::exchange(at, centre()) == at && view->contentItem()->contains(at);
        });
        if (!resting)
            qWarning("%s did not come to rest inside the window", name);
        return at;
    }

    void tap(const char *name)
    {
        QVERIFY(shown(name));
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, settle(name));
    }

    // Remote keys have no text; QTest's ASCII shortcut would refuse them.
    // A vertical drag over the video taking `duration`.
    void swipe(QPoint from, QPoint to, std::chrono::milliseconds duration)
    {
        constexpr int steps = 10;
        const int pause = int(duration.count() / steps);
        QTest::mousePress(view.get(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(view.get(), from + (to - from) * i / steps, pause);
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, to, pause);
    }

    void press(Qt::Key key, const QString &text = QString())
    {
        QTest::sendKeyEvent(QTest::Press, view.get(), key, text, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, view.get(), key, text, Qt::NoModifier);
    }

    QString focusName() const
    {
        QQuickItem *item = view->activeFocusItem();
        return item ? item->objectName() : QString();
    }

    // Presses `key` until the item named `name` has the focus; the names passed on the way.
    QStringList moveTo(Qt::Key key, const QString &name, int limit = 12)
    {
        QStringList passed{focusName()};
        for (int i = 0; i < limit && focusName() != name; ++i) {
            press(key);
            passed.append(focusName());
        }
        return passed;
    }

    // A live channel of the fake provider, held open while it plays; `cutAfter` bytes cut the
    // first connection.
    static MediaItem liveChannel(FakeProvider &provider, const QString &id, qsizetype cutAfter = 0)
    {
        QFile file(PlayerMedia::path(PlayerMedia::channelTs));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray stream = file.readAll();
        const QString path = QStringLiteral("/live/%1.ts").arg(id);
        provider.serveLive(path, stream, stream.size() / 15, cutAfter > 0 ? stream.size() / cutAfter : 0);
        return {.id = id, .name = QStringLiteral("Canal %1").arg(id), .type = ContentType::live,
                .url = provider.url(path).toString()};
    }

    QList<Episode> twoEpisodes() const
    {
        const QString url = server->url(PlayerMedia::film).toString();
        return {{.id = "e1", .season = 1, .number = 1, .url = url}, {.id = "e2", .season = 1, .number = 2, .url = url}};
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!PlayerMedia::dir().isEmpty(), qPrintable(PlayerMedia::problem()));
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    void init()
    {
        QSettings().remove(QStringLiteral("player"));
        app = std::make_unique<PlayerState>();
        server = std::make_unique<MediaServer>(PlayerMedia::dir());
        view = std::make_unique<QQuickView>();
        // Qt 6.4 looks for module folders under qrc:/ only when told to.
        view->engine()->addImportPath(QStringLiteral("qrc:/"));
        language = std::make_unique<UiLanguage>(view->engine(), app->state.get());
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setColor(Qt::black);
        // Like the application root: a stack over another screen, mirrored for Arabic.
        view->setSource(QUrl("data:text/plain,import QtQuick\nimport QtQuick.Controls\n"
                             "import QtQuick.Controls.Material\nimport Kavrin\n"
                             "StackView { initialItem: Item {} function pushItem(item) { push(item) }\n"
                             "function popAll() { pop(null, StackView.Immediate) }\n"
                             "function popTop() { pop() }\n"
                             "Material.theme: Material.Dark; Material.accent: Theme.accent\n"
                             "LayoutMirroring.enabled: AppScope.rtl; LayoutMirroring.childrenInherit: true }"));
        QVERIFY2(view->status() == QQuickView::Ready, qPrintable(view->errors().isEmpty() ? "" : view->errors()[0].toString()));
        view->resize(960, 540);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        stack = view->rootObject();
    }

    void cleanup()
    {
        // The stack lets go of the screen before it goes, and the screen before its engine.
        QMetaObject::invokeMethod(stack, "popAll");
        delete screen;
        screen = nullptr;
        view.reset();
        language.reset();
        server.reset();
        app.reset();
    }

    void liveChannels()
    {
        QVERIFY(open(PlayerPlaylist::live({server->item(ContentType::live, "1", "Canal Un", PlayerMedia::channelTs),
                                   server->item(ContentType::live, "2", "Canal Deux", "channel.m3u8"),
                                   server->item(ContentType::live, "3", "Canal Trois", PlayerMedia::channelHls)},
                                  0),
                 {.hide = 60s}));
        QTRY_VERIFY_WITH_TIMEOUT(player->started(), 15000);
        QTRY_VERIFY(!shown("loading"));
        QCOMPARE(text("title"), QStringLiteral("Canal Un"));
        QVERIFY(shown("channelNumber"));
        QVERIFY(shown("liveBadge"));
        QVERIFY(!shown("guideButton")); // no guide screen plugged in yet
        QVERIFY(!shown("progressBar"));
        QVERIFY(!shown("replayButton"));
        QVERIFY(shown("previousButton") && shown("nextButton"));
        QVERIFY(!shown("tracksButton")); // one audio track, no subtitles
        snapshot("live");

        press(Qt::Key_Up); // the HLS link of channel 2 is refused: played as MPEG-TS
        QCOMPARE(text("title"), QStringLiteral("Canal Deux"));
        QTRY_VERIFY_WITH_TIMEOUT(player->started(), 15000);
        press(Qt::Key_Down);
        press(Qt::Key_Down); // from the first to the last
        QCOMPARE(text("title"), QStringLiteral("Canal Trois"));
        QTRY_VERIFY_WITH_TIMEOUT(player->started(), 15000);

        // Info opens the sheet, which says there is nothing to choose.
        press(Qt::Key_Info);
        QTRY_VERIFY(shown("noTracks"));
        settle("noTracks");
        snapshot("live_no_tracks");
        press(Qt::Key_Escape);
        QTRY_VERIFY(!shown("noTracks"));
        QVERIFY(screen->hasActiveFocus());

        // A quick swipe up zaps to the next channel, a slow one does nothing. The swipes go over
        // the bare video: a tap hides the controls first.
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(200, 400));
        QTest::qWait(qGuiApp->styleHints()->mouseDoubleClickInterval() + 100); // not part of a double tap
        QTRY_VERIFY(!shown("controls"));
        swipe(QPoint(100, 450), QPoint(100, 150), 100ms);
        QTRY_COMPARE(text("title"), QStringLiteral("Canal Un"));
        swipe(QPoint(100, 450), QPoint(100, 350), 2000ms);
        QTest::qWait(200);
        QCOMPARE(text("title"), QStringLiteral("Canal Un"));
    }

    void controlsHideWhilePlayingAndComeBackOnTap()
    {
        QVERIFY(open(PlayerPlaylist::live({server->item(ContentType::live, "1", "Canal Un", PlayerMedia::channelTs)}, 0)));
        QTRY_VERIFY_WITH_TIMEOUT(player->started(), 15000);
        QTRY_VERIFY(!shown("controls"));
        snapshot("live_playing");

        const QPoint video(200, 400); // away from every button
        const auto tapVideo = [&] {
            QTest::mouseClick(view.get(), Qt::LeftButton, {}, video);
            QTest::qWait(qGuiApp->styleHints()->mouseDoubleClickInterval() + 100); // a single tap, not a double one
        };
        tapVideo();
        QVERIFY(player->controlsVisible());
        QTRY_VERIFY(!shown("controls")); // hidden again while playing
        tapVideo();
        QVERIFY(player->controlsVisible());
        QTRY_VERIFY(shown("controls"));
        tapVideo();
        QVERIFY(!player->controlsVisible()); // a tap while shown hides at once (fading out)
        QTRY_VERIFY(!shown("controls"));

        // Paused, the controls stay.
        press(Qt::Key_Space);
        QTRY_VERIFY(!player->playing());
        QTRY_VERIFY(shown("controls"));
        QTest::qWait(1200);
        QVERIFY(shown("controls"));
        tap("playButton");
        QTRY_VERIFY(player->playing());
        QTRY_VERIFY(!shown("controls"));

        // A double click toggles full screen (a double tap of a finger fills the screen instead).
        QTRY_COMPARE(view->visibility(), QWindow::FullScreen); // the player asked for it
        QTest::mouseDClick(view.get(), Qt::LeftButton, {}, video);
        QTRY_COMPARE(view->visibility(), QWindow::Windowed);
        QTest::qWait(qGuiApp->styleHints()->mouseDoubleClickInterval() + 100);
        QTest::mouseDClick(view.get(), Qt::LeftButton, {}, video);
        QTRY_COMPARE(view->visibility(), QWindow::FullScreen);
        QVERIFY(!player->fill());
    }

    void filmWithTracksAndSubtitles()
    {
        const MediaItem film = server->item(ContentType::movie, "f1", "The Colour Film", PlayerMedia::film);
        QVERIFY(open(PlayerPlaylist::single(film, film.name, *film.url), {.hide = 60s}));
        QTRY_VERIFY_WITH_TIMEOUT(player->started(), 15000);
        QVERIFY(shown("progressBar") && shown("replayButton") && shown("forwardButton"));
        QVERIFY(!shown("liveBadge") && !shown("channelNumber") && !shown("previousButton"));
        QTRY_VERIFY(shown("tracksButton"));
        QTRY_COMPARE(text("durationText"), QStringLiteral("03:20"));

        // The player draws the subtitle itself, at the chosen size.
        QTRY_COMPARE(text("subtitleText"), QStringLiteral("Hello from the subtitles"));
        QCOMPARE(property("subtitleText", "font").value<QFont>().pixelSize(), 30);
        await(app->storage().setSubtitleSize(SubtitleSize::large));
        player->refreshSettings();
        QCOMPARE(property("subtitleText", "font").value<QFont>().pixelSize(), 42);
        snapshot("film");

        // The subtitle rises above the controls while they show and goes back down without them.
        const auto sceneY = [this](const char *name, qreal at) {
            QQuickItem *item = find(name);
            return item->mapToScene(QPointF(0, at * item->height())).y();
        };
        QTRY_VERIFY(sceneY("subtitleBox", 1) <= sceneY("progressBar", 0));
        const qreal liftedBottom = sceneY("subtitleBox", 1);
        player->toggleControls();
        QVERIFY(!player->controlsVisible());
        QTRY_VERIFY(sceneY("subtitleBox", 1) > liftedBottom + 40);
        player->toggleControls();
        QTRY_VERIFY(sceneY("subtitleBox", 1) <= sceneY("progressBar", 0));

        press(Qt::Key_Info);
        QTRY_VERIFY(shown("trackList"));
        QTRY_VERIFY(find("track_audio_1") && find("track_audio_2") && find("track_subtitle_no"));
        QCOMPARE(property("track_audio_1", "label").toString(), QStringLiteral("English"));
        QCOMPARE(property("track_audio_2", "label").toString(), QStringLiteral("العربية"));
        QVERIFY(property("track_audio_1", "selected").toBool());
        QVERIFY(property("track_audio_1", "highlighted").toBool()); // the focus starts on it
        QVERIFY(property("track_subtitle_1", "selected").toBool());
        settle("track_subtitle_1");
        snapshot("film_tracks");

        // Down to the Arabic track, chosen with Enter; the sheet closes.
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        QTRY_VERIFY(!shown("trackList"));
        QTRY_COMPARE(player->engine()->audioTrackId(), OptString("2"));

        // Subtitles off, chosen with a tap; reopened, Off is the one selected.
        tap("tracksButton");
        QTRY_VERIFY(shown("trackList"));
        tap("track_subtitle_no");
        QTRY_VERIFY(!shown("subtitleBox"));
        press(Qt::Key_Menu);
        QTRY_VERIFY(shown("trackList"));
        QTRY_VERIFY(property("track_subtitle_no", "selected").toBool());
        QVERIFY(property("track_audio_2", "highlighted").toBool());
        press(Qt::Key_Escape);
        QTRY_VERIFY(!shown("trackList"));

        // Left and right seek by ten seconds.
        const qint64 before = player->position();
        press(Qt::Key_Right);
        QTRY_VERIFY(player->position() >= before + 9000);
    }

    void filmResumesWithNotice()
    {
        const MediaItem film = server->item(ContentType::movie, "f2", "The Colour Film", PlayerMedia::film);
        await(app->storage().resume().save(movieResumeKey("f2"), 60s, 200s));
        QVERIFY(open(PlayerPlaylist::single(film, film.name, *film.url), {.hide = 60s}));
        QTRY_VERIFY_WITH_TIMEOUT(shown("resumeNotice"), 15000);
        QCOMPARE(text("resumeText"), QStringLiteral("Resumed at 01:00"));
        snapshot("film_resumed");
        tap("startOverButton");
        QTRY_VERIFY(!shown("resumeNotice"));
        QTRY_VERIFY(player->position() < 10'000);
    }

    void brokenStreamShowsRetry()
    {
        QVERIFY(open(PlayerPlaylist::live({server->item(ContentType::live, "5", "Nowhere", "nowhere.ts")}, 0)));
        QTRY_VERIFY_WITH_TIMEOUT(shown("error"), 15000);
        QVERIFY(!shown("loading"));
        QVERIFY(find("retryButton")->hasActiveFocus());
        QVERIFY(find("playButton")->opacity() == 0);
        snapshot("error");
        const int asked = server->requests().size();
        press(Qt::Key_Return); // Retry
        QTRY_VERIFY(server->requests().size() > asked);
        QTRY_VERIFY_WITH_TIMEOUT(shown("error"), 15000);
    }

    // The back button sits on the leading side: the right in Arabic.
    bool backOnTheRight() const
    {
        QQuickItem *back = find("backButton");
        return back && back->mapToScene(QPointF(back->width() / 2, 0)).x() > view->width() / 2;
    }

    void arabicMirrorsTheControls()
    {
        await(app->state->setLanguage(AppLanguage::ar));
        const MediaItem film = server->item(ContentType::movie, "f3", "The Colour Film", PlayerMedia::film);
        await(app->storage().resume().save(movieResumeKey("f3"), 60s, 200s));
        QVERIFY(open(PlayerPlaylist::single(film, film.name, *film.url), {.hide = 60s}));
        QTRY_VERIFY_WITH_TIMEOUT(shown("resumeNotice"), 15000);
        QCOMPARE(text("resumeText"), l10n::translate(AppLanguage::ar, QStringLiteral("Resumed at {time}"), {{"time", "01:00"}}));
        QTRY_VERIFY(shown("tracksButton"));
        QVERIFY(backOnTheRight());
        snapshot("film_ar");

        QTRY_VERIFY_WITH_TIMEOUT(player->started(), 15000); // keys wait for the first frame

        press(Qt::Key_Info);
        QTRY_VERIFY(shown("trackList"));
        settle("trackList");
        QQuickItem *mark = findIn(find("track_audio_1"), QStringLiteral("trackMark"));
        QVERIFY(mark && mark->mapToScene(QPointF(0, 0)).x() > view->width() / 2); // the radio on the right
        snapshot("film_tracks_ar");
    }

    void arabicLiveChannel()
    {
        await(app->state->setLanguage(AppLanguage::ar));
        QQmlComponent line(view->engine());
        line.setData("import QtQuick\nText { property var channel; text: 'الآن: الأخبار'; color: 'white' }", QUrl());
        QVERIFY(open(PlayerPlaylist::live({server->item(ContentType::live, "1", "القناة الأولى", PlayerMedia::channelTs)}, 0),
                     {.hide = 60s}, {{"nowNextLine", QVariant::fromValue(&line)}}));
        QTRY_VERIFY_WITH_TIMEOUT(player->started(), 15000);
        QTRY_VERIFY(!shown("loading"));
        QVERIFY(shown("channelNumber") && shown("liveBadge"));
        QVERIFY(backOnTheRight());
        snapshot("live_ar");
    }

    // What the guide and now/next work plug into the player.
    void guideAndNowNextPlugIn()
    {
        QQmlComponent guide(view->engine());
        guide.setData("import QtQuick\nItem { objectName: 'guide'; property var channel; property bool fromPlayer }", QUrl());
        QQmlComponent line(view->engine());
        line.setData("import QtQuick\nText { objectName: 'nowNext'; property var channel; text: 'Now: news'; color: 'white' }", QUrl());
        QVERIFY(open(PlayerPlaylist::live({server->item(ContentType::live, "1", "Canal Un", PlayerMedia::channelTs),
                                           server->item(ContentType::live, "2", "Canal Deux", PlayerMedia::channelTs)},
                                          0),
                     {.hide = 60s}, {{"guideScreen", QVariant::fromValue(&guide)}, {"nowNextLine", QVariant::fromValue(&line)}}));
        QTRY_VERIFY_WITH_TIMEOUT(player->started(), 15000);
        QVERIFY(shown("guideButton"));
        QPointer<QQuickItem> firstLine = find("nowNext");
        QVERIFY(firstLine && firstLine->isVisible());
        QVERIFY(firstLine->property("channel").isValid());
        snapshot("live_hooks");
        press(Qt::Key_Up);
        QTRY_VERIFY(!firstLine); // made anew for the next channel
        QTRY_VERIFY(shown("nowNext"));

        const int asked = server->requests().size();
        press(Qt::Key_Guide);
        QTRY_VERIFY(shown("guide"));
        QCOMPARE(property("guide", "fromPlayer").toBool(), true);
        QTRY_VERIFY(!player->playing());
        QMetaObject::invokeMethod(stack, "popTop");
        QTRY_VERIFY(server->requests().size() > asked); // the live stream is opened again
        QTRY_VERIFY_WITH_TIMEOUT(player->playing() && player->started(), 15000);
    }

    // ---- full screen, keys, volume, recovery

    void playerIsFullScreenUntilItCloses()
    {
        view->setGeometry(40, 30, 900, 500);
        QTRY_COMPARE(view->visibility(), QWindow::Windowed);
        QVERIFY(open(PlayerPlaylist::live({server->item(ContentType::live, "1", "Canal Un", PlayerMedia::channelTs)}, 0)));
        QTRY_COMPARE(view->visibility(), QWindow::FullScreen);
        QVERIFY(ScreenMode::instance()->fullScreen());
        press(Qt::Key_Escape);
        QTRY_COMPARE(view->visibility(), QWindow::Windowed);
        QTRY_COMPARE(view->geometry().size(), QSize(900, 500));

        // Maximised before, maximised after.
        view->showMaximized();
        QTRY_COMPARE(view->visibility(), QWindow::Maximized);
        QVERIFY(open(PlayerPlaylist::live({server->item(ContentType::live, "1", "Canal Un", PlayerMedia::channelTs)}, 0)));
        QTRY_COMPARE(view->visibility(), QWindow::FullScreen);
        press(Qt::Key_Escape);
        QTRY_COMPARE(view->visibility(), QWindow::Maximized);
        view->showNormal();
    }

    void arrowsAndOkReachEveryControl()
    {
        const MediaItem film = server->item(ContentType::movie, "f1", "The Colour Film", PlayerMedia::film);
        QVERIFY(open(PlayerPlaylist::single(film, film.name, *film.url), {.hide = 60s}));
        QTRY_VERIFY_WITH_TIMEOUT(player->started(), 15000);
        QTRY_VERIFY(shown("tracksButton"));

        // Shown controls: OK steps into them, on play/pause; OK again pauses.
        press(Qt::Key_Return);
        QCOMPARE(focusName(), QStringLiteral("playButton"));
        QVERIFY(player->playing());
        press(Qt::Key_Return);
        QTRY_VERIFY(!player->playing());
        press(Qt::Key_Return);
        QTRY_VERIFY(player->playing());

        // The centre row and the seek bar.
        press(Qt::Key_Right);
        QCOMPARE(focusName(), QStringLiteral("forwardButton"));
        qint64 before = player->position();
        press(Qt::Key_Return);
        QTRY_VERIFY(player->position() >= before + 9000);
        press(Qt::Key_Left);
        press(Qt::Key_Left);
        QCOMPARE(focusName(), QStringLiteral("replayButton"));
        press(Qt::Key_Down);
        QCOMPARE(focusName(), QStringLiteral("seekBar"));
        before = player->position();
        press(Qt::Key_Right);
        QTRY_VERIFY(player->position() >= before + 9000);
        snapshot("film_seek_focus");

        // The top row, from one end to the other.
        press(Qt::Key_Up);
        press(Qt::Key_Up);
        moveTo(Qt::Key_Left, "backButton");
        QCOMPARE(focusName(), QStringLiteral("backButton"));
        const QStringList row = moveTo(Qt::Key_Right, "volumeSlider");
        for (const char *name : {"tracksButton", "favoriteButton", "fillButton", "muteButton", "volumeSlider"})
            QVERIFY2(row.contains(QLatin1String(name)), qPrintable(row.join(' ')));
        snapshot("film_top_focus");

        // Each pressed with OK; the level is held with OK, set with the arrows and let go with OK.
        press(Qt::Key_Return);
        press(Qt::Key_Left);
        QCOMPARE(player->volume()->level(), 95);
        QCOMPARE(focusName(), QStringLiteral("volumeSlider"));
        press(Qt::Key_Return);
        press(Qt::Key_Left); // on along the row
        QCOMPARE(focusName(), QStringLiteral("muteButton"));
        QCOMPARE(player->volume()->level(), 95);
        press(Qt::Key_Return);
        QVERIFY(player->volume()->muted());
        moveTo(Qt::Key_Left, "fillButton");
        press(Qt::Key_Return);
        QVERIFY(player->fill());
        moveTo(Qt::Key_Left, "favoriteButton");
        press(Qt::Key_Return);
        QTRY_VERIFY(player->isFavorite());
        moveTo(Qt::Key_Left, "tracksButton");
        press(Qt::Key_Return);
        QTRY_VERIFY(shown("trackList"));
        press(Qt::Key_Escape);
        QTRY_VERIFY(!shown("trackList"));

        // Back leaves the controls first, then closes the player.
        moveTo(Qt::Key_Left, "backButton");
        QVERIFY(player->controlsVisible());
        press(Qt::Key_Escape);
        QCOMPARE(focusName(), QStringLiteral("playerScreen"));
        QVERIFY(player->shown());
        press(Qt::Key_Down); // a film: Down steps in again
        QCOMPARE(focusName(), QStringLiteral("playButton"));
        moveTo(Qt::Key_Up, "backButton");
        moveTo(Qt::Key_Left, "backButton");
        press(Qt::Key_Return);
        QTRY_VERIFY(!player->shown());
    }

    void hiddenControlsKeepTheKeyTable()
    {
        FakeProvider provider;
        QVERIFY(provider.listen());
        QList<MediaItem> channels;
        for (const char *id : {"1", "2", "3", "4"})
            channels.append(liveChannel(provider, id));
        QVERIFY(open(PlayerPlaylist::live(channels, 0), {.hide = 60s}));
        QTRY_VERIFY_WITH_TIMEOUT(player->started(), 15000);
        const auto streamsOpened = [&] {
            qsizetype opened = 0;
            for (const char *id : {"1", "2", "3", "4"})
                opened += provider.requestCount(QStringLiteral("/live/%1.ts").arg(id));
            return opened;
        };
        QCOMPARE(streamsOpened(), 1);

        // Ten zaps at once, with the controls shown: one stream opened, for the channel reached.
        QElapsedTimer burst;
        burst.start();
        for (int i = 0; i < 10; ++i)
            press(Qt::Key_Up);
        QVERIFY(burst.elapsed() < 350); // all within the settling time
        QCOMPARE(text("title"), QStringLiteral("Canal 3"));
        QTRY_VERIFY_WITH_TIMEOUT(player->started(), 15000);
        QCOMPARE(streamsOpened(), 2);
        QCOMPARE(provider.requestCount("/live/3.ts"), 1);
        QTRY_COMPARE(provider.openConnections(), 1);

        // Digits: a number shown large, taken with OK.
        press(Qt::Key_2);
        QTRY_VERIFY(shown("typedNumber"));
        QCOMPARE(text("typedNumber"), QStringLiteral("2"));
        snapshot("live_typed_number");
        press(Qt::Key_Return);
        QCOMPARE(text("title"), QStringLiteral("Canal 2"));
        QVERIFY(!shown("typedNumber"));
        QTRY_VERIFY_WITH_TIMEOUT(player->started(), 15000);
        QVERIFY(screen->hasActiveFocus());
    }

    void noticesOverTheVideo_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }

    // The volume level, the help, "Reconnecting…" and the next-episode countdown, in English
    // and in Arabic.
    void noticesOverTheVideo()
    {
        QFETCH(QString, language);
        if (language == QLatin1String("ar"))
            await(app->state->setLanguage(AppLanguage::ar));
        FakeProvider provider;
        QVERIFY(provider.listen());
        PlayerController::Timings timings{.hide = 60s, .reconnectPauses = {2500ms, 1000ms, 1000ms}};
        QVERIFY(open(PlayerPlaylist::live({liveChannel(provider, "1", 8)}, 0), timings));
        QTRY_VERIFY_WITH_TIMEOUT(player->started(), 15000);

        press(Qt::Key_Minus);
        QTRY_VERIFY(shown("volumeNotice"));
        QCOMPARE(player->volume()->level(), 95);
        snapshot("volume_" + language);
        // The wheel over the video.
        QWheelEvent wheel(QPointF(200, 400), view->mapToGlobal(QPointF(200, 400)), {}, QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view.get(), &wheel);
        QTRY_COMPARE(player->volume()->level(), 100);

        press(Qt::Key_F1);
        QTRY_VERIFY(shown("help"));
        snapshot("help_" + language);
        press(Qt::Key_Space); // any key closes it, and does nothing else
        QVERIFY(!shown("help"));
        QVERIFY(player->playing());
        press(Qt::Key_Question, QStringLiteral("?"));
        QVERIFY(shown("help"));
        press(Qt::Key_Escape);
        QVERIFY(!shown("help"));
        QVERIFY(player->shown());

        // The provider cuts the stream: "Reconnecting…" over the last picture, then it is back.
        QTRY_VERIFY_WITH_TIMEOUT(shown("reconnecting"), 20000);
        QVERIFY(!shown("loading"));
        snapshot("reconnecting_" + language);
        QTRY_VERIFY_WITH_TIMEOUT(player->started() && !shown("reconnecting"), 20000);
        QCOMPARE(provider.requestCount("/live/1.ts"), 2);
        press(Qt::Key_Escape);
        QTRY_VERIFY(!player->shown());

        // The end of an episode.
        const MediaItem series{.id = "s", .name = "Colours", .type = ContentType::series};
        QVERIFY(open(PlayerPlaylist::episodes(twoEpisodes(), 0, series), {.hide = 60s}));
        QTRY_VERIFY_WITH_TIMEOUT(player->started(), 15000);
        QTRY_VERIFY(player->duration() > 0);
        player->seekTo(player->duration() - 500);
        QTRY_VERIFY_WITH_TIMEOUT(shown("nextEpisode"), 15000);
        QCOMPARE(focusName(), QStringLiteral("playNowButton"));
        QTRY_VERIFY(player->nextEpisodeIn() <= 9); // counting
        snapshot("next_episode_" + language);
        press(Qt::Key_Return); // OK: now
        QTRY_COMPARE(player->currentIndex(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(player->started(), 15000);
        QVERIFY(!shown("nextEpisode"));
    }

    void filmEndOffersWatchAgain()
    {
        const MediaItem film = server->item(ContentType::movie, "f9", "The Colour Film", PlayerMedia::film);
        QVERIFY(open(PlayerPlaylist::single(film, film.name, *film.url), {.hide = 60s}));
        QTRY_VERIFY_WITH_TIMEOUT(player->started(), 15000);
        QTRY_VERIFY(player->duration() > 0);
        player->seekTo(player->duration() - 500);
        QTRY_VERIFY_WITH_TIMEOUT(shown("ended"), 15000);
        QCOMPARE(focusName(), QStringLiteral("watchAgainButton"));
        snapshot("film_ended");
        press(Qt::Key_Return);
        QTRY_VERIFY(!shown("ended"));
        QTRY_VERIFY(player->playing());
        QTRY_VERIFY(player->position() < 10'000);
    }

    void backClosesAndReleasesTheEngine()
    {
        QVERIFY(open(PlayerPlaylist::live({server->item(ContentType::live, "1", "Canal Un", PlayerMedia::channelTs)}, 0)));
        QTRY_VERIFY_WITH_TIMEOUT(player->started(), 15000);
        QPointer<PlayerEngine> engine = player->engine();
        QSignalSpy positions(engine.data(), &PlayerEngine::positionChanged);
        press(Qt::Key_Escape);
        QTRY_VERIFY(!player->shown());
        QTest::qWait(300);
        positions.clear();
        QTest::qWait(300);
        QVERIFY(positions.isEmpty()); // nothing plays any more
    }
};

int main(int argc, char *argv[])
{
    return runDrawingTests<TestPlayerScreen>(argc, argv);
}

#include "tst_player_screen.moc"
