#include "player/mpv_engine.h"
#include "player/video_item.h"
#include "drawing_tests.h"
#include "player_media.h"

#include <QGuiApplication>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {
enum class Colour { black, red, blue, other };

Colour colourAt(const QImage &image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    if (c.red() < 40 && c.green() < 40 && c.blue() < 40)
        return Colour::black;
    if (c.red() > 180 && c.green() < 80 && c.blue() < 80)
        return Colour::red;
    if (c.blue() > 180 && c.red() < 80 && c.green() < 80)
        return Colour::blue;
    return Colour::other;
}
} // namespace

// The video drawn inside the scene by libmpv's render API: upright, centred on black,
// fitted or covering the item.
class TestVideoItem : public QObject {
    Q_OBJECT

    std::unique_ptr<QQuickView> view;
    std::unique_ptr<MpvEngine> engine;
    VideoItem *video = nullptr;

    QImage frame() { return view->grabWindow(); }

private slots:
    void initTestCase() { QVERIFY2(!PlayerMedia::dir().isEmpty(), qPrintable(PlayerMedia::problem())); }

    void init()
    {
        view = std::make_unique<QQuickView>();
        view->resize(320, 180); // 16:9 around a 4:3 film
        video = new VideoItem(view->contentItem());
        video->setSize(QSizeF(320, 180));
        engine = std::make_unique<MpvEngine>(MpvEngine::Options{{"ao", "null"}});
        video->setEngine(engine.get());
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }

    void cleanup()
    {
        engine->dispose();
        view.reset();
        engine.reset();
    }

    void drawsTheFilmFittedAndFilled()
    {
        QCOMPARE(colourAt(frame(), 160, 90), Colour::black); // nothing opened yet
        QSignalSpy errors(engine.get(), &PlayerEngine::errorReported);
        engine->open(PlayerMedia::path(PlayerMedia::film));
        // The engine decodes only once the item could make its render context.
        QTRY_COMPARE_WITH_TIMEOUT(engine->videoWidth(), 160, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(colourAt(frame(), 160, 30), Colour::red, 5000);
        QImage image = frame();
        image.save(QStringLiteral("video_item_fit.png"));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.isEmpty() ? QString() : errors[0][0].toString()));
        QCOMPARE(colourAt(image, 160, 150), Colour::blue); // upright: red over blue
        QCOMPARE(colourAt(image, 10, 30), Colour::black);  // fitted: bars left and right
        QCOMPARE(colourAt(image, 310, 150), Colour::black);

        video->setFill(true);
        QTRY_COMPARE_WITH_TIMEOUT(colourAt(frame(), 10, 30), Colour::red, 5000);
        image = frame();
        QCOMPARE(colourAt(image, 310, 150), Colour::blue);
        QCOMPARE(colourAt(image, 160, 2), Colour::red); // cropped, not squeezed into bars

        video->setFill(false);
        QTRY_COMPARE_WITH_TIMEOUT(colourAt(frame(), 10, 30), Colour::black, 5000);
    }

    void disposingTheEngineFirstIsSafe()
    {
        engine->open(PlayerMedia::path(PlayerMedia::film));
        QTRY_COMPARE_WITH_TIMEOUT(engine->videoWidth(), 160, 15000);
        // The screen disposes its engine before the scene lets go of the item.
        engine->dispose();
        video->update();
        QTest::qWait(200);
        QTRY_COMPARE_WITH_TIMEOUT(colourAt(frame(), 160, 30), Colour::black, 5000);
    }
};

int main(int argc, char *argv[])
{
    return runDrawingTests<TestVideoItem>(argc, argv);
}

#include "tst_video_item.moc"
