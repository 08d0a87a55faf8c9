import QtQuick
import QtTest
import Kavrin
import KavrinTest

// Series of an Xtream Codes account: a series, its second season, an episode and the next one.
JourneyCase {
    name: "SeriesJourney"
    journeyName: "series"

    function test_seasonEpisodeAndTheNextOne() {
        startJourney()
        addXtreamAccount()

        openFromHome("seriesTile", "seriesScreen")
        waitUntilLoaded(byName("catalog", screen), ["category___all__", "poster_0"])
        toFirstPoster()
        compare(focused().name, "Harbor Lights")
        shot("grid")
        keyClick(Qt.Key_Return)

        waitForScreen("seriesDetailScreen")
        const series = byName("series", screen)
        waitUntilLoaded(series, ["season_1", "episode_0"])
        compare(series.seasons, [1, 2])
        compare(series.currentSeason, 1)
        tryVerify(function () { return focusName() === "episode_0" }, 5000, "the first episode has the focus")
        pressUntil(Qt.Key_Up, function () { return focusName().indexOf("season_") === 0 }, 3)
        moveTo(AppScope.rtl ? Qt.Key_Right : Qt.Key_Left, "season_1", 3)
        keyClick(AppScope.rtl ? Qt.Key_Left : Qt.Key_Right)
        compare(focusName(), "season_2")
        keyClick(Qt.Key_Return)
        tryVerify(function () { return series.currentSeason === 2 }, 5000)
        compare(series.episodes.count, 3)
        // The arrows follow the page once the season's episodes are laid out under the chips.
        tryVerify(function () {
            const episode = findChild(screen, "episode_0")
            return episode && episode.visible && episode.y > byName("seasonChips", screen).y
        }, 5000)
        moveTo(Qt.Key_Down, "episode_0")
        shot("season")
        keyClick(Qt.Key_Return)

        waitForScreen("playerScreen")
        const player = waitForPlayback("Harbor Lights · S2 E1")
        verify(player.canSkip, "the rest of the season is queued")
        shot("episode")

        remoteKey(Qt.Key_MediaNext)
        compare(player.title, "Harbor Lights · S2 E2")
        waitForPlayback("Harbor Lights · S2 E2")
        shot("next_episode")

        backTo("seriesDetailScreen")
        compare(focusName(), "episode_0", "the focus is back on the episode that was chosen")
    }
}
