#include "player/mpv_engine.h"
#include "player/player_controller.h"
#include "drawing_tests.h"
#include "player_media.h"
#include "player_state.h"
#include "playback/playback.h"
#include "shell/ui_language.h"
#include "l10n/l10n.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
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

    void press(Qt::Key key)
    {
        QTest::sendKeyEvent(QTest::Press, view.get(), key, QString(), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, view.get(), key, QString(), Qt::NoModifier);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!PlayerMedia::dir().isEmpty(), qPrintable(PlayerMedia::problem()));
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    void init()
    {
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

        // A double tap fills the screen with the picture.
        QTest::mouseDClick(view.get(), Qt::LeftButton, {}, video);
        QTRY_VERIFY(player->fill());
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
