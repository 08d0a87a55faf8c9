// Importing a picked playlist file: checked on the worker, copied unchanged, nothing written
// for a bad file; and deleting the copy.

#include "sources/playlist_files.h"
#include "sources/playlist_source.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "net/gzip.h"

namespace {

// Holds two entries. The import tests expect a channelCount of 2 from it, also when it is
// compressed.
const QByteArray kPlaylist = "#EXTM3U\n#EXTINF:-1,One\nhttp://h/1.ts\n#EXTINF:-1,Two\nhttp://h/2.ts\n";

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    // Picked files go into their own subfolder, apart from the import folder, so filesIn() on the
    // import folder shows only what the import wrote.
    const QString path = dir.filePath(QStringLiteral("picked/") + name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

// A file that cannot be opened reads as empty, so a comparison with real content fails instead of
// stopping the run.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden files are listed too, so a leftover temporary with a leading dot would be noticed. A
// missing folder gives an empty list.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

// The text of the failure `import` throws: "PlaylistException: …", "PlaylistFileError", or "none".
QString failureOf(std::optional<QString> picked, const QString &folder)
{
    // The two types stand for different outcomes: PlaylistException carries a text for the user,
    // while PlaylistFileError marks a failed read or write. Other exceptions pass through.
    try {
        await(importPlaylistFile(std::move(picked), folder));
    } catch (const PlaylistException &error) {
        return QStringLiteral("PlaylistException: ") + error.message();
    } catch (const PlaylistFileError &) {
        return QStringLiteral("PlaylistFileError");
    }
    return QStringLiteral("none");
}


} // namespace

// Keeps no members: each test that touches the disk makes its own QTemporaryDir, so no test
// depends on the files of another.
class TestPlaylistFiles : public QObject {
    Q_OBJECT

private slots:
    void importsAnUnchangedCopy_data();
    void importsAnUnchangedCopy();
    void badFilesWriteNothing_data();
    void badFilesWriteNothing();
    void cancelledPickGivesNothing();
    void importsNeverShareAFile();
    void unwritableFolderFails();
    void playlistNames_data();
    void playlistNames();
    void deletesCopies();
    void startRemovesUnfinishedImports();
};

void TestPlaylistFiles::importsAnUnchangedCopy_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");

    QTest::newRow("m3u8 in capitals") << "Home TV.M3U8" << kPlaylist << "Home TV";
    // Counting two channels needs the unpacked text, yet the copy must hold the compressed bytes.
    // It is still named .m3u.
    QTest::newRow("gzip stays compressed") << "provider.txt" << gzipCompress(kPlaylist) << "provider";
    QTest::newRow("only an extension") << ".m3u" << kPlaylist << "My Playlist";
}

void TestPlaylistFiles::importsAnUnchangedCopy()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data/playlists")); // missing parents are made

    // Nothing is created in the import folder beforehand, so the import has to make both "data"
    // and "playlists".
    const std::optional<ImportedPlaylist> imported =
        await(importPlaylistFile(writeFile(dir, fileName, bytes), folder));
    // Must come before the lines below, which read through the optional.
    QVERIFY(imported);
    QCOMPARE(imported->name, name);
    QCOMPARE(imported->channelCount, 2);
    QCOMPARE(QFileInfo(imported->path).absolutePath(), QFileInfo(folder).absoluteFilePath());
    // The pattern is anchored at both ends, so a temporary name with a suffix after .m3u would not
    // match.
    QVERIFY2(QFileInfo(imported->path).fileName().contains(QRegularExpression(QStringLiteral("\\Aplaylist_\\d{13,}\\.m3u\\z"))),
             qPrintable(imported->path));
    QCOMPARE(readFile(imported->path), bytes);
    QCOMPARE(filesIn(folder), QStringList{QFileInfo(imported->path).fileName()}); // no temporary left behind
}

void TestPlaylistFiles::badFilesWriteNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("failure");

    const QString noChannels = QStringLiteral("PlaylistException: This file has no channels in it.");
    const QString notM3u = QStringLiteral("PlaylistException: This file is not an M3U playlist.");
    // An #EXTINF line with no link after it is not a channel, so the count is zero despite the
    // valid header.
    QTest::newRow("header without entries") << QByteArray("#EXTM3U\n#EXTINF:-1,Lost\n") << noChannels;
    QTest::newRow("empty file") << QByteArray() << noChannels;
    QTest::newRow("web page") << QByteArray("<!doctype html><title>Login</title>") << notM3u;
    QTest::newRow("no playlist") << QByteArray("just some words") << notM3u;
    // Starts like gzip but cannot be unpacked. That has to be reported as a wrong kind of file,
    // not as a PlaylistFileError.
    QTest::newRow("broken gzip") << QByteArray("\x1F\x8B\x08\x00\x00broken") << notM3u;
}

void TestPlaylistFiles::badFilesWriteNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, failure);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("playlists"));
    QCOMPARE(failureOf(writeFile(dir, QStringLiteral("bad.m3u"), bytes), folder), failure);
    // Holds whether the import never made the folder or made it and left it empty.
    QVERIFY(filesIn(folder).isEmpty());
}

void TestPlaylistFiles::cancelledPickGivesNothing()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("playlists"));
    // A cancelled dialog is no error: the result is an empty optional and nothing is thrown.
    QVERIFY(!await(importPlaylistFile(std::nullopt, folder)));
    // A pick without a path on disk, and a path that cannot be read.
    QCOMPARE(failureOf(QString(), folder), QStringLiteral("PlaylistException: This file could not be opened."));
    // The path is well formed but the file does not exist, so reading fails. An empty path is
    // refused with a message instead.
    QCOMPARE(failureOf(dir.filePath(QStringLiteral("gone.m3u")), folder), QStringLiteral("PlaylistFileError"));
    QCOMPARE(failureOf(dir.path(), folder), QStringLiteral("PlaylistFileError")); // a folder
    QVERIFY(filesIn(folder).isEmpty());
}

void TestPlaylistFiles::importsNeverShareAFile()
{
    // Imports within the same millisecond must not overwrite each other's copy.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("playlists"));
    const QString first = writeFile(dir, QStringLiteral("a.m3u"), kPlaylist);
    const QString second = writeFile(dir, QStringLiteral("b.m3u"), kPlaylist + "http://h/3.ts\n");
    QStringList paths;
    // Even turns import the first file and odd turns the second, so neighbouring copies differ in
    // content. paths[4] must therefore hold the first text and paths[5] the second.
    for (int i = 0; i < 6; ++i)
        paths << await(importPlaylistFile(i % 2 ? second : first, folder))->path;
    // A set drops duplicates, so six entries mean six different paths.
    QCOMPARE(QSet<QString>(paths.begin(), paths.end()).size(), 6);
    QCOMPARE(readFile(paths[4]), kPlaylist);
    QCOMPARE(readFile(paths[5]), kPlaylist + "http://h/3.ts\n");
}

void TestPlaylistFiles::unwritableFolderFails()
{
    QTemporaryDir dir;
    // A plain file stands where a parent folder is needed, so "playlists" cannot be created below
    // it. The last check shows that the import did not replace that file.
    const QString blocker = writeFile(dir, QStringLiteral("not-a-folder"), "x");
    const QString picked = writeFile(dir, QStringLiteral("ok.m3u"), kPlaylist);
    QCOMPARE(failureOf(picked, blocker + QStringLiteral("/playlists")), QStringLiteral("PlaylistFileError"));
    QCOMPARE(readFile(blocker), QByteArray("x"));
}

void TestPlaylistFiles::playlistNames_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("name");
    QTest::newRow("m3u") << "Sports.m3u" << "Sports";
    QTest::newRow("txt in capitals") << "Sports.TXT" << "Sports";
    // Only one extension is removed: ".txt" goes and ".m3u" stays in the name.
    QTest::newRow("only the final extension") << "backup.m3u.txt" << "backup.m3u";
    QTest::newRow("other extension kept") << "Sports.m3u9" << "Sports.m3u9";
    // ".m3u8" counts only at the very end of the name, so nothing is removed here.
    QTest::newRow("extension in the middle kept") << "a.m3u8.bak" << "a.m3u8.bak";
    QTest::newRow("nothing left") << ".M3U8" << "My Playlist";
}

void TestPlaylistFiles::playlistNames()
{
    QFETCH(QString, fileName);
    QFETCH(QString, name);
    QCOMPARE(playlistNameForFile(fileName), name);
}

void TestPlaylistFiles::deletesCopies()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("playlists"));
    const QString path = await(importPlaylistFile(writeFile(dir, QStringLiteral("a.m3u"), kPlaylist), folder))->path;
    await(deleteImportedPlaylist(path));
    QVERIFY(!QFile::exists(path));
    // Deleting must be repeatable, and the empty path below must be accepted too. Neither call may
    // throw.
    await(deleteImportedPlaylist(path)); // already gone: no failure
    await(deleteImportedPlaylist(QString()));
}

void TestPlaylistFiles::startRemovesUnfinishedImports()
{
    // What an import killed half-way leaves beside a finished copy and the user's own files.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("playlists"));
    // A real import supplies the finished copy, so its name follows the same pattern that the
    // cleanup looks for.
    const QString finished = await(importPlaylistFile(writeFile(dir, QStringLiteral("a.m3u"), kPlaylist), folder))->path;
    // QVERIFY returns only from this lambda. A failed write marks the test as failed, but the
    // lines after the call still run.
    const auto put = [&folder](const QString &name, const QByteArray &bytes) {
        QFile file(folder + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    };
    // Two things mark a leftover: a name made of "playlist_", digits and ".m3u" with no content,
    // or such a name with a further suffix. The last two files are just as empty but lack the
    // digits, so they must stay.
    put(QStringLiteral("playlist_1700000000000.m3u"), {});                 // claimed, never written
    put(QStringLiteral("playlist_1700000000001.m3u.aB3xYz"), kPlaylist.left(20)); // the write in flight
    put(QStringLiteral("notes.m3u"), {});                                   // not ours
    put(QStringLiteral("playlist_old.m3u"), {});                            // not ours either

    QCOMPARE(removeUnfinishedImports(folder), 2);
    QStringList expected{QFileInfo(finished).fileName(), QStringLiteral("notes.m3u"), QStringLiteral("playlist_old.m3u")};
    // entryList() returns names in sorted order, so the expected list is sorted before the two are
    // compared.
    expected.sort();
    QCOMPARE(filesIn(folder), expected);
    QCOMPARE(readFile(finished), kPlaylist);
    // A folder that does not exist yet counts as nothing to remove and is no failure.
    QCOMPARE(removeUnfinishedImports(dir.filePath(QStringLiteral("missing"))), 0);
}

// The imports are awaited coroutines with work on another thread, so they need the event loop of
// the QCoreApplication created here.
QTEST_GUILESS_MAIN(TestPlaylistFiles)
#include "tst_playlist_files.moc"
