#pragma once
// Programme guides of the fake provider: XMLTV documents and the Xtream Codes short guide
// (get_short_epg, get_simple_data_table), built from plain programme lists.

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <utility>

struct FakeRequest;
struct FakeResponse;

struct FakeProgramme {
    QString channel; // XMLTV channel id (ignored in short-guide answers)
    QDateTime start;
    QDateTime stop;
    QString title;
    std::optional<QString> description;
    bool hasArchive = false;
};

// Channel id and its display names.
using FakeChannel = std::pair<QString, QStringList>;

// An XMLTV document: the channels, then the programmes in the given order, UTC times.
QByteArray xmltvDocument(const QList<FakeChannel> &channels, const QList<FakeProgramme> &programmes);

// A get_short_epg / get_simple_data_table answer with Base64 texts, as providers send them.
QJsonObject shortEpgAnswer(const QList<FakeProgramme> &programmes);

// Back-to-back programmes of `minutes` each on `channel`, from `first` on.
QList<FakeProgramme> programmeRun(const QString &channel, const QDateTime &first, int count, int minutes = 30);

struct FakeGuides {
    QMap<QString, QJsonValue> shortEpg;  // stream id -> get_short_epg answer as given
    QMap<QString, QJsonValue> dataTable; // stream id -> get_simple_data_table answer as given
    // Stream id -> programmes, for streams without an answer of their own: the short guide gives
    // the next four by the real clock, the data table all of them.
    QMap<QString, QList<FakeProgramme>> schedules;
    std::optional<QByteArray> fullGuide; // /xmltv.php body for a known account; 404 when unset
    std::chrono::milliseconds shortGuideDelay{0}; // before every short-guide answer

    static bool isGuideAction(const QString &action);
    FakeResponse playerApiAnswer(const QString &action, const FakeRequest &request) const;
    FakeResponse xmltvAnswer() const;

    // Half-hour programmes from a day back to a week ahead on the demo channels (stream id and
    // guide channel id); the second channel has no short guide, so the full guide serves it.
    void loadDemo(const QList<std::pair<QString, QString>> &channels);
};
