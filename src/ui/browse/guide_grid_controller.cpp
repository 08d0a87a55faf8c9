/*
 * Drives a grid of channels against time: the stretch of time in view, the focus, and the guides
 * to fetch. takeChannels copies the rows from the channel model, showRows reports which are on
 * screen, and loadVisible starts the missing guides, whose answers come back through guideLoaded.
 * Moves change _focusRow, _focusTime and _windowStart, and cellsFor works out a row's cells from
 * these, the clock and the loaded guides. The guides sit in a shared object that is replaced when
 * the playlist source changes, so late answers for the old one are dropped.
 */
#include "browse/guide_grid_controller.h"

#include "browse/now_next_line.h"
#include "l10n/l10n.h"
#include "playback/player_logic.h"
#include "shell/app_scope.h"

#include <QLocale>
#include <QSet>

using grid::slotSeconds;

namespace {
// How far the grid goes back and ahead of today, in days.
constexpr int daysBack = 7;
constexpr int daysAhead = 7;

// Null when there is no application state, so callers test the result before use.
std::shared_ptr<PlaylistSource> activeSource()
{
    AppState *state = AppScope::state();
    return state ? state->source() : nullptr;
}

// The stop is tested first and is exclusive: at 21:00 a programme from 20:00 to 21:00 is "past",
// and one starting at 21:00 is "now".
QString stateOf(const grid::Placed &placed, const QDateTime &now)
{
    if (placed.programme.stop <= now)
        return QStringLiteral("past");
    return placed.programme.start <= now ? QStringLiteral("now") : QStringLiteral("future");
}
} // namespace

// The guides of the grid, kept apart from the controller: loads still waiting for their turn
// hold it, so it outlives a controller closed meanwhile.
struct GridGuides {
    RequestLimiter limiter{4};
    // Weak, so that keeping the guides does not by itself keep the playlist's source alive.
    std::weak_ptr<PlaylistSource> source;
    QHash<QString, QList<grid::Placed>> loaded; // by favorite key
    // Keys asked for and not yet answered; loadVisible passes them over, so a channel is not asked
    // for twice at the same time.
    QSet<QString> pending;
    QSet<QString> wanted; // the rows in view and around them
};

namespace {
using Answer = std::optional<QList<EpgProgram>>;

// Nothing when the row left the view while it waited for its turn: it is asked for again
// when it comes back. A guide that cannot be had counts as an empty one.
QCoro::Task<Answer> askGuide(std::shared_ptr<GridGuides> guides, std::shared_ptr<PlaylistSource> source,
                            MediaItem channel)
{
    if (!guides->wanted.contains(channel.favoriteKey()))
        co_return std::nullopt;
    try {
        co_return co_await source->guide(channel);
    } catch (...) {
        co_return QList<EpgProgram>();
    }
}

// Holds the guides and the source by shared pointer but the grid by QPointer, which turns null
// when the grid is destroyed. A load can therefore finish after the screen has closed, and only
// the last step is left out.
QCoro::Task<void> loadGuide(QPointer<GuideGridController> grid, std::shared_ptr<GridGuides> guides,
                            std::shared_ptr<PlaylistSource> source, MediaItem channel)
{
    const QString key = channel.favoriteKey();
    // A named function, not a temporary inside the awaited expression: it must outlive the wait.
    std::function<QCoro::Task<Answer>()> start = [guides, source, channel] { return askGuide(guides, source, channel); };
    Answer answer = co_await guides->limiter.run<Answer>(std::move(start));
    // Cleared before guideLoaded runs: for a skipped row that method may call loadVisible, which
    // would not ask again for a key still marked as pending.
    guides->pending.remove(key);
    if (answer)
        guides->loaded.insert(key, grid::tidy(std::move(*answer)));
    if (grid)
        grid->guideLoaded(guides.get(), key);
}
} // namespace

GuideGridController::GuideGridController(QObject *parent)
    : QObject(parent)
    , _rows([this](int row) { return cellsFor(row); })
    , _guides(std::make_shared<GridGuides>())
    , _clock([] { return QDateTime::currentDateTime(); })
{
    // An empty guide counts as loaded, since programmesOf is null only for a row out of range or a
    // channel without an answer.
    _rows.isLoaded = [this](int row) { return programmesOf(row) != nullptr; };
    _guides->source = activeSource();
    // Gives the window and the focus their first times from the default clock. The parameter is a
    // copy, so the member can be handed to its own setter.
    setClock(_clock);
    if (AppState *state = AppScope::state()) {
        connect(state, &AppState::changed, this, [this] {
            // The signal also comes for changes that leave the source alone, such as a favorite
            // toggled; the guides already loaded are kept then.
            if (_guides->source.lock() == activeSource())
                return;
            // A reloaded or another playlist: its guides start afresh.
            _guides = std::make_shared<GridGuides>();
            _guides->source = activeSource();
            _rows.allCellsChanged();
            loadVisible();
        });
    }
    // The line at now, what counts as past and the highlighted programme follow the clock.
    _tick.setInterval(30000);
    connect(&_tick, &QTimer::timeout, this, [this] {
        emit windowChanged();
        _rows.cellsChanged(_firstShown, _lastShown);
    });
    _tick.start();
}

GuideGridController::~GuideGridController() = default;

void GuideGridController::setClock(std::function<QDateTime()> clock)
{
    _clock = std::move(clock);
    // Read once, so that the window and the focus are set from the same instant.
    const QDateTime now = _clock();
    // A little of the past in view, so that what runs now starts near the leading edge.
    _windowStart = grid::slotStart(now).addSecs(-slotSeconds);
    _focusTime = now;
    emit windowChanged();
    emit focusChanged();
    _rows.allCellsChanged();
}

void GuideGridController::setChannels(MediaListModel *channels)
{
    if (channels == _channels)
        return;
    if (_channels)
        disconnect(_channels, nullptr, this, nullptr);
    _channels = channels;
    if (_channels) {
        // A new selection arrives as a reset or as a burst of row changes: taken once, after it.
        const auto later = [this] {
            // The flag stays set until takeChannels runs, so ten row changes in a burst queue one
            // call, not ten.
            if (!_takePending) {
                _takePending = true;
                // Queued, so the rows are read from the event loop after the model has finished
                // its changes, not in the middle of them.
                QMetaObject::invokeMethod(this, &GuideGridController::takeChannels, Qt::QueuedConnection);
            }
        };
        connect(_channels, &QAbstractItemModel::modelReset, this, later);
        connect(_channels, &QAbstractItemModel::rowsInserted, this, later);
        connect(_channels, &QAbstractItemModel::rowsRemoved, this, later);
    }
    // Taken at once for a newly set model. A call still queued from the old one then only takes
    // the current rows again.
    takeChannels();
    emit channelsChanged();
}

void GuideGridController::takeChannels()
{
    _takePending = false;
    // False for an empty list, where _focusRow is 0 and there is no channel to look for
    // afterwards.
    const bool hadFocus = _focusRow < _rows.count();
    // The old items, position and key are noted before setChannels replaces the rows, because
    // _focusRow may stand for another channel after it.
    const ItemList before = _rows.all();
    const int focusedPosition = hadFocus ? _rows.positionInAll(_focusRow) : -1;
    const QString focusedKey = hadFocus ? _rows.channelKey(_focusRow) : QString();
    _rows.setChannels(_channels ? _channels->all() : ItemList(), _channels ? _channels->rows() : QList<int>());
    // The focus stays on its channel when the list keeps it, else on the first row.
    int kept = -1;
    // While sameRows holds, the position in the full list identifies the channel; otherwise only
    // its key can be matched. A negative result becomes row 0 below.
    if (hadFocus)
        kept = _rows.all().sameRows(before) ? _rows.rowOf(focusedPosition) : _rows.rowOfKey(focusedKey);
    _focusRow = std::max(kept, 0);
    emit focusChanged();
    loadVisible();
}

void GuideGridController::setWindowMinutes(int minutes)
{
    minutes = std::max(minutes, 30);
    if (minutes == _windowMinutes)
        return;
    _windowMinutes = minutes;
    emit windowChanged();
    _rows.allCellsChanged();
}

void GuideGridController::setPageRows(int rows)
{
    // At least one, because movePage multiplies by this number and would stand still with 0.
    rows = std::max(rows, 1);
    if (rows == _pageRows)
        return;
    _pageRows = rows;
    emit pageRowsChanged();
}

QVariantList GuideGridController::timeSlots() const
{
    QVariantList times;
    // The end is exclusive: a slot beginning exactly at windowEnd is left out. Offsets are in
    // minutes, so a slot 1800 seconds after the window's start gets 30.0.
    for (QDateTime slot = grid::slotStart(_windowStart); slot < windowEnd(); slot = slot.addSecs(slotSeconds)) {
        if (slot < _windowStart)
            continue;
        times.append(QVariantMap{{QStringLiteral("offset"), _windowStart.secsTo(slot) / 60.0},
                                 {QStringLiteral("label"), timeOfDay(slot)}});
    }
    return times;
}

double GuideGridController::nowOffset() const
{
    // Not cut to the window: the result is negative when now lies before it and exceeds the
    // window's length when now lies after it.
    return _windowStart.secsTo(_clock()) / 60.0;
}

QString GuideGridController::dayLabel() const
{
    const QDate today = _clock().toLocalTime().date();
    const QDate day = _focusTime.toLocalTime().date();
    // Counts calendar days in local time, not spans of 24 hours: from 23:50 to 00:10 is already
    // one day.
    const qint64 offset = today.daysTo(day);
    if (offset == 0)
        return l10n::tr(QStringLiteral("Today"));
    if (offset == 1)
        return l10n::tr(QStringLiteral("Tomorrow"));
    if (offset == -1)
        return l10n::tr(QStringLiteral("Yesterday"));
    return QLocale(enumName(l10n::uiLanguage())).toString(day, QStringLiteral("ddd d MMM"));
}

// The pointer leads into the hash of loaded guides. Use it at once and don't store it, since
// inserting another guide or replacing _guides can leave it dangling.
const QList<grid::Placed> *GuideGridController::programmesOf(int row) const
{
    if (row < 0 || row >= _rows.count())
        return nullptr;
    const auto found = _guides->loaded.constFind(_rows.channelKey(row));
    return found == _guides->loaded.cend() ? nullptr : &*found;
}

// Looked up from _focusTime on each call, not stored, so the focus needs no repair when it changes
// rows or a guide arrives late. Without a guide the answer is -1.
int GuideGridController::focusProgramme() const
{
    const QList<grid::Placed> *programmes = programmesOf(_focusRow);
    return programmes ? grid::programmeAt(*programmes, _focusTime) : -1;
}

const grid::Placed *GuideGridController::focused() const
{
    const int at = focusProgramme();
    // A position of 0 or more means the focused row has a guide, so the second lookup cannot be
    // null.
    return at < 0 ? nullptr : &programmesOf(_focusRow)->at(at);
}

QString GuideGridController::focusTitle() const
{
    const grid::Placed *placed = focused();
    return placed ? placed->programme.title : QString();
}

QString GuideGridController::focusTimes() const
{
    const grid::Placed *placed = focused();
    return placed ? timeOfDay(placed->programme.start) + QChar(0x2013) + timeOfDay(placed->programme.stop) : QString();
}

QString GuideGridController::focusDescription() const
{
    const grid::Placed *placed = focused();
    return placed ? placed->programme.description.value_or(QString()) : QString();
}

QString GuideGridController::focusState() const
{
    const grid::Placed *placed = focused();
    return placed ? stateOf(*placed, _clock()) : QString();
}

bool GuideGridController::focusReplay() const
{
    const grid::Placed *placed = focused();
    const auto src = source();
    // The order matters: `placed` and `src` are tested before they are used, and a replay address
    // is asked for only once the programme is past.
    return placed && src && stateOf(*placed, _clock()) == QLatin1String("past")
        && src->replayUrl(_rows.channel(_focusRow), placed->programme).has_value();
}

std::shared_ptr<PlaylistSource> GuideGridController::source() const
{
    return _guides->source.lock();
}

QVariantList GuideGridController::cellsFor(int row) const
{
    const QList<grid::Placed> *programmes = programmesOf(row);
    // A row without a guide and one with an empty guide both give no cells; isLoaded tells them
    // apart.
    if (!programmes)
        return {};
    const QDateTime now = _clock();
    const MediaItem channel = _rows.channel(row);
    const auto src = source();
    // Rows without the focus get -1, which matches no cell, as cell.programme is a valid position
    // in the list.
    const int focus = row == _focusRow ? focusProgramme() : -1;
    QVariantList cells;
    for (const grid::Cell &cell : grid::cellsIn(*programmes, _windowStart, windowEnd())) {
        const grid::Placed &placed = programmes->at(cell.programme);
        const QString state = stateOf(placed, now);
        const bool replay = state == QLatin1String("past") && src && src->replayUrl(channel, placed.programme).has_value();
        cells.append(QVariantMap{
            {QStringLiteral("title"), placed.programme.title},
            {QStringLiteral("time"), timeOfDay(placed.programme.start)},
            {QStringLiteral("offset"), cell.offset / 60.0},
            {QStringLiteral("length"), cell.length / 60.0},
            {QStringLiteral("state"), state},
            {QStringLiteral("replay"), replay},
            {QStringLiteral("focused"), cell.programme == focus},
            {QStringLiteral("programme"), cell.programme},
        });
    }
    return cells;
}

// ---- loading ----

void GuideGridController::showRows(int first, int last)
{
    if (first == _firstShown && last == _lastShown)
        return;
    _firstShown = first;
    _lastShown = last;
    loadVisible();
}

void GuideGridController::loadVisible()
{
    const auto src = source();
    if (!src || _rows.count() == 0)
        return;
    // The rows on screen first, then a few on either side, nearest first.
    const int margin = std::max(_pageRows / 2, 2);
    // The reported rows may come from a longer list, hence the limits, and at least one page is
    // taken. With rows 10 to 12 reported, a page of 6 and 30 channels, the order is 10 to 15, then
    // 16, 9, 17, 8, 18, 7.
    const int first = std::clamp(_firstShown, 0, _rows.count() - 1);
    const int last = std::min(std::max(_lastShown, first + _pageRows - 1), _rows.count() - 1);
    QList<int> order;
    for (int row = first; row <= last; ++row)
        order.append(row);
    for (int step = 1; step <= margin; ++step) {
        if (last + step < _rows.count())
            order.append(last + step);
        if (first - step >= 0)
            order.append(first - step);
    }

    _wantedRows = order;
    // Filled anew on each call. askGuide looks here when its turn comes, so a row scrolled away
    // meanwhile costs no request.
    _guides->wanted.clear();
    for (int row : order)
        _guides->wanted.insert(_rows.channelKey(row));
    for (int row : order) {
        const MediaItem channel = _rows.channel(row);
        const QString key = channel.favoriteKey();
        if (_guides->loaded.contains(key) || _guides->pending.contains(key))
            continue;
        // Marked before the load starts, because loadGuide removes the mark when it ends; set
        // afterwards, the mark would stay for good on a load that finished at once.
        _guides->pending.insert(key);
        loadGuide(this, _guides, src, channel);
    }
}

void GuideGridController::guideLoaded(const GridGuides *guides, const QString &key)
{
    if (guides != _guides.get())
        return; // the guides of a playlist no longer active
    if (!_guides->loaded.contains(key)) {
        // Skipped on its turn; the view may have come back to it since.
        if (_guides->wanted.contains(key))
            loadVisible();
        return;
    }
    // Only rows near the view asked for guides; the others make their cells when shown.
    for (int row : std::as_const(_wantedRows)) {
        // _wantedRows dates from the last loadVisible, so a row may since have gone or hold
        // another channel. The loop runs on after a match, as the same key may stand in several
        // rows.
        if (row >= _rows.count() || _rows.channelKey(row) != key)
            continue;
        _rows.cellsChanged(row, row);
        if (row == _focusRow)
            emit focusChanged();
    }
}

// ---- moves ----

QDateTime GuideGridController::clampTime(const QDateTime &time) const
{
    // Both limits are local midnights. On 14 March the range runs from 7 March 00:00 to the last
    // slot of 21 March, because the end is midnight of the 22nd less one slot.
    const QDate today = _clock().toLocalTime().date();
    const QDateTime earliest(today.addDays(-daysBack), QTime(0, 0));
    const QDateTime latest = QDateTime(today.addDays(daysAhead + 1), QTime(0, 0)).addSecs(-slotSeconds);
    return std::clamp(time, earliest, latest);
}

void GuideGridController::reveal(const QDateTime &start, const QDateTime &stop)
{
    QDateTime windowStart = _windowStart;
    if (start < windowStart) {
        windowStart = grid::slotStart(start);
    } else if (stop > windowEnd()) {
        // The whole programme when it fits, else its start at the leading edge.
        const QDateTime fitted = stop.addSecs(-qint64(_windowMinutes) * 60);
        // Rounded up to a slot, as rounding down would cut off the programme's end. With half-hour
        // slots and a 120 minute window, a stop at 21:45 gives 19:45, raised to 20:00, so the
        // window ends at 22:00.
        QDateTime fittedSlot = grid::slotStart(fitted);
        if (fittedSlot < fitted)
            fittedSlot = fittedSlot.addSecs(slotSeconds);
        // The earlier of the two wins: if that programme began at 19:10, the window starts at
        // 19:00 and its end stays out of view.
        windowStart = std::min(fittedSlot, grid::slotStart(start));
    }
    if (windowStart == _windowStart)
        return;
    _windowStart = windowStart;
    emit windowChanged();
    _rows.allCellsChanged();
}

void GuideGridController::setFocus(int row, const QDateTime &time)
{
    const int oldRow = _focusRow;
    // With no rows the upper limit is 0, not -1, since std::clamp must not get a high limit below
    // the low one.
    _focusRow = std::clamp(row, 0, std::max(_rows.count() - 1, 0));
    _focusTime = time;
    // The cells carry the highlight, so the row left has to be made again as well as the row
    // entered.
    _rows.cellsChanged(oldRow, oldRow);
    _rows.cellsChanged(_focusRow, _focusRow);
    emit focusChanged();
    emit windowChanged(); // the day label follows the focus
}

void GuideGridController::moveTime(int step)
{
    if (step == 0 || _rows.count() == 0)
        return;
    step = step > 0 ? 1 : -1;
    const QList<grid::Placed> *programmes = programmesOf(_focusRow);
    const int at = focusProgramme();
    if (at >= 0) {
        const grid::Placed &current = programmes->at(at);
        // Take a gap from 20:00 to 20:30 with the focus at 20:10. If focusProgramme answers with
        // the 20:30 programme, a step ahead lands on that one instead of skipping it, and a step
        // back takes the one before.
        int next = at + step;
        // The focus in a gap before the first programme after it, or after the last one.
        if ((step > 0 && current.start > _focusTime) || (step < 0 && current.stop <= _focusTime))
            next = at;
        if (next >= 0 && next < programmes->size()) {
            const grid::Placed &target = programmes->at(next);
            reveal(target.start, target.stop);
            setFocus(_focusRow, clampTime(std::max(target.start, _windowStart)));
            return;
        }
    }
    // No programme that way: a slot of time.
    const QDateTime time = clampTime(grid::slotStart(_focusTime).addSecs(step * slotSeconds));
    reveal(time, time.addSecs(slotSeconds));
    setFocus(_focusRow, time);
}

void GuideGridController::moveRow(int step)
{
    if (_rows.count() == 0)
        return;
    // A step beyond either end stops at the first or last row, because setFocus limits it. The
    // time is passed on unchanged, so the focus stays in its column.
    setFocus(_focusRow + step, _focusTime);
}

void GuideGridController::movePage(int step)
{
    moveRow(step * _pageRows);
}

void GuideGridController::moveDay(int step)
{
    const QDateTime time = clampTime(_focusTime.addDays(step));
    // The window shifts by what the focus really moved after the limit, not by whole days. On 14
    // March, a day ahead from 21 March 20:00 ends in the last slot of the 21st, and the window
    // follows by that much only.
    const qint64 moved = _focusTime.secsTo(time);
    if (moved == 0)
        return;
    _windowStart = grid::slotStart(_windowStart.addSecs(moved));
    emit windowChanged();
    _rows.allCellsChanged();
    setFocus(_focusRow, time);
}

void GuideGridController::select(int row, int programme)
{
    if (row < 0 || row >= _rows.count())
        return;
    const QList<grid::Placed> *programmes = programmesOf(row);
    // The position comes from the caller and may not fit the guide held now; then only the row is
    // taken.
    if (!programmes || programme < 0 || programme >= programmes->size()) {
        setFocus(row, _focusTime);
        return;
    }
    // A programme begun before the window takes the window's start, so that the focus is not set
    // out of view: begun at 18:00 with the window from 19:30, it gets 19:30.
    setFocus(row, std::max(programmes->at(programme).start, _windowStart));
}

void GuideGridController::scrollTime(int minutes)
{
    // Whole steps only, with the rest dropped toward zero: 45 minutes make one step, and 29 either
    // way make none.
    const qint64 steps = minutes / 30;
    if (steps == 0)
        return;
    const QDateTime windowStart = grid::slotStart(_windowStart.addSecs(steps * slotSeconds));
    // A scroll that would put the window's start out of range is refused whole, not shortened to
    // the limit.
    if (clampTime(windowStart) != windowStart)
        return;
    _windowStart = windowStart;
    emit windowChanged();
    _rows.allCellsChanged();
    // The focus stays in view.
    if (_focusTime < _windowStart || _focusTime >= windowEnd())
        setFocus(_focusRow, _focusTime < _windowStart ? _windowStart : windowEnd().addSecs(-slotSeconds));
}

QVariantMap GuideGridController::activate() const
{
    if (_rows.count() == 0)
        return {};
    const MediaItem channel = _rows.channel(_focusRow);
    const grid::Placed *placed = focused();
    const QDateTime now = _clock();
    const auto live = [&] {
        return QVariantMap{{QStringLiteral("action"), QStringLiteral("live")},
                           {QStringLiteral("playlist"), QVariant::fromValue(_rows.livePlaylist(_focusRow))}};
    };
    // A channel without a guide plays when the focus is at the present time.
    if (!placed)
        return grid::slotStart(_focusTime) == grid::slotStart(now) ? live() : QVariantMap();
    const QString state = stateOf(*placed, now);
    if (state == QLatin1String("now"))
        return live();
    // A past programme without a replay address falls through to "details", like one still to
    // come.
    if (state == QLatin1String("past")) {
        const auto src = source();
        if (const OptString url = src ? src->replayUrl(channel, placed->programme) : std::nullopt) {
            return {{QStringLiteral("action"), QStringLiteral("replay")},
                    {QStringLiteral("playlist"), QVariant::fromValue(PlayerPlaylist::replay(channel, placed->programme, *url))}};
        }
    }
    return {{QStringLiteral("action"), QStringLiteral("details")}};
}
