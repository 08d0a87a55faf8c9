// Catalogues for the browsing screens' tests (Harness.catalog.set).
.pragma library

let playlists = 0

// A playlist name not used before in this run: hearts and recently watched items are kept per
// playlist name, and would otherwise pass from one test to the next.
function playlistName() {
    return "Test " + (++playlists)
}

// A local time `days` from today at `hours`:`minutes`.
function at(days, hours, minutes) {
    const time = new Date()
    time.setDate(time.getDate() + days)
    time.setHours(hours, minutes || 0, 0, 0)
    return time
}

// A programme starting `fromNow` minutes from now and lasting `minutes`.
function programme(title, fromNow, minutes, description) {
    const start = new Date(Date.now() + fromNow * 60000)
    return { title: title, description: description || "", start: start, stop: new Date(start.getTime() + minutes * 60000) }
}

function channel(id, name, categoryId, archiveDays) {
    return { id: id, name: name, categoryId: categoryId, archiveDays: archiveDays || 0 }
}

function live() {
    return {
        categories: [{ id: "1", name: "News" }, { id: "2", name: "Sport" }, { id: "3", name: "Adult Night" },
                     { id: "4", name: "Empty" }],
        items: [channel("10", "BBC NEWS HD", "1", 7), channel("11", "news 24", "1"), channel("12", "Weather", "1"),
                channel("20", "Sky Sports", "2"), channel("21", "Eurosport", "2", 3), channel("30", "Late news", "3"),
                channel("31", "Velvet", "3")]
    }
}

function movies() {
    return {
        categories: [{ id: "5", name: "Drama" }, { id: "6", name: "Comedy" }],
        items: [
            { id: "m1", name: "Heat", categoryId: "5", rating: "7.456" },
            { id: "m2", name: "The Long Goodbye of a Very Long Film Title Indeed", categoryId: "5", rating: "6.0" },
            { id: "m3", name: "Airplane!", categoryId: "6", rating: "N/A" },
            { id: "m4", name: "Playtime", categoryId: "6", rating: "8" },
            { id: "m5", name: "Ronin", categoryId: "5" },
            { id: "m6", name: "Tampopo", categoryId: "6", rating: "0" },
            { id: "m7", name: "Le Samouraï", categoryId: "5", rating: "9.1" }
        ]
    }
}

function series() {
    return {
        categories: [{ id: "9", name: "Crime" }],
        items: [{ id: "s1", name: "Dark", categoryId: "9", plot: "From the catalogue", rating: "8.7" },
                { id: "s2", name: "The Wire", categoryId: "9" }]
    }
}

function seriesDetails() {
    const episodes = []
    for (let season = 1; season <= 3; ++season) {
        for (let number = 1; number <= (season === 3 ? 8 : 3); ++number) {
            episodes.push({ id: "e" + season + "x" + number, title: "Chapter " + number + " of season " + season,
                            season: season, number: number, duration: number === 1 ? "45:00" : "" })
        }
    }
    return {
        s1: { plot: "A missing child sets four families on a hunt through time.", genre: "Drama, Mystery",
              episodes: episodes },
        s2: { episodes: [] }
    }
}

function guides() {
    return {
        "10": [programme("Morning news", -200, 60), programme("Business", -140, 60, "Markets and money"),
               programme("World news", -20, 60, "The day's headlines from around the world"),
               programme("Weather", 40, 15), programme("Panorama", 55, 45)],
        "11": [programme("Headlines", -10, 30)]
    }
}

function catalogue() {
    return { live: live(), movie: movies(), series: series(), seriesDetails: seriesDetails(), guides: guides(),
             replay: true }
}
