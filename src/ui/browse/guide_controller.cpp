/*
 * Loads one channel's guide once and derives from it what the guide screen shows. The answer is
 * kept in _guide, and rebuild turns it into the day list, the day shown and its rows; selectDay
 * only records a choice and runs rebuild again. The channel has to be set before load, which takes
 * it once and does not fetch again for a later one.
 */
#include "browse/guide_controller.h"

#include "app_state.h"
#include "l10n/l10n.h"
#include "playback/player_logic.h"

#include <QLocale>

namespace {
QCoro::Task<QList<EpgProgram>> loadGuide(std::shared_ptr<PlaylistSource> source, MediaItem channel)
{
    if (!source)
        co_return {};
    try {
        // Awaited inside the try, so that a failure during the wait is caught as well as one
        // thrown by the call itself.
        co_return co_await source->guide(channel);
    } catch (...) {
        // A guide that cannot be had is shown as no guide.
        co_return {};
    }
}

QDate dayOf(const QDateTime &time)
{
    return time.toLocalTime().date();
}

// A short month and day in the interface language ("Mar 14", "14 mars").
QString shortDate(const QDate &day)
{
    const QLocale locale(enumName(l10n::uiLanguage()));
    const QString order = locale.dateFormat(QLocale::ShortFormat);
    // A short format like "dd/MM/yyyy" puts the day first, one like "M/d/yy" the month.
    const bool dayFirst = order.indexOf(QLatin1Char('d')) < order.indexOf(QLatin1Char('M'));
    return locale.toString(day, dayFirst ? QStringLiteral("d MMM") : QStringLiteral("MMM d"));
}
} // namespace

GuideController::GuideController(QObject *parent)
    : BrowseController(parent)
{
}

void GuideController::setChannel(const QVariant &channel)
{
    if (!channel.canConvert<MediaItem>())
        return;
    _channel = channel.value<MediaItem>();
    emit channelChanged();
}

void GuideController::load()
{
    if (_started)
        return;
    _started = true;
    startLoad<QList<EpgProgram>>(loadGuide(state().source(), _channel), [this](QList<EpgProgram> guide) {
        _guide = std::move(guide);
        rebuild();
    });
}

void GuideController::selectDay(int index)
{
    if (index < 0 || index >= _days.size())
        return;
    // Kept as a date, not a position, so the choice still means the same day when a rebuild shifts
    // the list.
    _selectedDay = _days.at(index);
    rebuild();
}

QVariant GuideController::livePlaylist() const
{
    return QVariant::fromValue(PlayerPlaylist::live({_channel}, 0));
}

QVariant GuideController::replayPlaylist(int row) const
{
    if (row < 0 || row >= _programmes.count() || !_programmes.at(row).replayUrl)
        return {};
    const GuideRow &programme = _programmes.at(row);
    return QVariant::fromValue(PlayerPlaylist::replay(_channel, programme.programme, *programme.replayUrl));
}

QVariantList GuideController::days() const
{
    const QDate today = dayOf(_clock());
    QVariantList list;
    for (const QDate &day : _days)
        list.append(QVariantMap{{QStringLiteral("offset"), today.daysTo(day)}, {QStringLiteral("date"), shortDate(day)}});
    return list;
}

void GuideController::rebuild()
{
    const QDateTime now = _clock();
    const QDate today = dayOf(now);
    // Calendar days, so that a change to or from summer time neither adds nor drops a day.
    const QDate earliest = today.addDays(-std::max<qint64>(0, _channel.archiveDays));

    QList<QDate> days;
    // A programme counts for the day it starts on: one from 23:30 to 00:30 does not offer the
    // second day.
    for (const EpgProgram &programme : std::as_const(_guide)) {
        const QDate day = dayOf(programme.start);
        if (day >= earliest && !days.contains(day))
            days.append(day);
    }
    std::sort(days.begin(), days.end());
    const bool daysChanged = days != _days;
    _days = std::move(days);

    QDate shown;
    // A chosen day no longer offered gives way to today, then to the last day. With no days,
    // `shown` stays invalid and its position is -1.
    if (_selectedDay && _days.contains(*_selectedDay))
        shown = *_selectedDay;
    else if (_days.contains(today))
        shown = today;
    else if (!_days.isEmpty())
        shown = _days.last();
    _shownDay = int(_days.indexOf(shown));

    AppState &app = state();
    const auto source = app.source();
    QList<GuideRow> rows;
    _liveRow = -1;
    for (const EpgProgram &programme : std::as_const(_guide)) {
        if (!shown.isValid() || dayOf(programme.start) != shown)
            continue;
        GuideRow row;
        row.programme = programme;
        // The start is included and the stop is not: at 21:00 a programme from 20:00 to 21:00 has
        // ended and the next one runs.
        row.running = programme.start <= now && programme.stop > now;
        row.ended = programme.stop <= now;
        if (row.running) {
            row.progress = programme.progressAt(now);
            if (_liveRow < 0)
                _liveRow = int(rows.size());
        } else if (source) {
            row.replayUrl = source->replayUrl(_channel, programme);
        }
        rows.append(row);
    }
    // The rows go in before the signals, so that a handler reading shownDay or liveRow finds
    // programmes that match.
    _programmes.setRows(rows);
    if (daysChanged)
        emit this->daysChanged();
    emit guideChanged();
}
