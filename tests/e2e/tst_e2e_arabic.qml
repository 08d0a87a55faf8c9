import QtQuick
import QtTest
import Kavrin
import KavrinTest

// Settings, Arabic: the whole interface mirrors, starting with the home screen.
JourneyCase {
    name: "ArabicJourney"
    journeyName: "arabic"

    function test_arabicMirrorsTheHomeScreen() {
        startJourney()
        addXtreamAccount()
        verify(!AppScope.rtl)
        const liveX = byName("liveTile").mapToItem(app, 0, 0).x
        verify(liveX < byName("moviesTile").mapToItem(app, 0, 0).x, "LIVE TV leads on the left")

        openFromHome("settingsButton", "settingsScreen")
        moveTo(Qt.Key_Down, "languageRow_ar", 30)
        shot("settings")
        keyClick(Qt.Key_Return)
        tryVerify(function () { return AppScope.rtl }, 5000, "Arabic is right to left")
        compare(AppScope.languageCode, "ar")
        compare(Harness.storedLanguage(), "ar")
        verify(screen.LayoutMirroring.enabled, "the settings screen is mirrored")
        compare(focusName(), "languageRow_ar", "the focus stays on the chosen language")
        shot("settings_ar")

        backTo("homeScreen")
        verify(screen.LayoutMirroring.enabled, "the home screen is mirrored")
        const live = byName("liveTile")
        const movies = byName("moviesTile")
        verify(live.mapToItem(app, 0, 0).x > movies.mapToItem(app, 0, 0).x, "LIVE TV leads on the right")
        verify(live.title !== "LIVE TV" && live.title !== "", "translated: " + live.title)
        compare(focusName(), "settingsButton")
        // The arrows follow the mirrored screen: LIVE TV on the right, MOVIES to its left.
        keyClick(Qt.Key_Down)
        moveTo(Qt.Key_Right, "liveTile", 3)
        keyClick(Qt.Key_Left)
        compare(focusName(), "moviesTile")
        shot("home")
    }
}
