#pragma once
// The TV guide grid: the channels of the list shown (the Live TV catalogue with its category
// and search) against time. It keeps the time window, the focused channel and point in time,
// moves them for the keys, and loads the guide of the rows in view, at most four requests at a
// time through the source's own guide loading; rows scrolled away before their turn are not
// asked for. Nothing waits for a guide: a row without one shows as loading.

#include "browse/guide_grid_layout.h"
#include "browse/guide_grid_model.h"
#include "browse/media_list_model.h"
#include "guide/epg_cache.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class PlaylistSource;
struct GridGuides;

class GuideGridController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The channel list shown (a catalogue screen's items); the grid follows its changes.
    Q_PROPERTY(MediaListModel *channels READ channels WRITE setChannels NOTIFY channelsChanged)
    Q_PROPERTY(GuideGridModel *rows READ rows CONSTANT)
    // How many minutes the view shows across; set by the screen from its width.
    Q_PROPERTY(int windowMinutes READ windowMinutes WRITE setWindowMinutes NOTIFY windowChanged)
    // How many rows fit on screen (Page Up/Down).
    Q_PROPERTY(int pageRows READ pageRows WRITE setPageRows NOTIFY pageRowsChanged)
    // [{offset (minutes from the window start), label ("20:30")}] for the header.
    Q_PROPERTY(QVariantList timeSlots READ timeSlots NOTIFY windowChanged)
    // Minutes from the window start to now (outside [0, windowMinutes] when now is not shown).
    Q_PROPERTY(double nowOffset READ nowOffset NOTIFY windowChanged)
    // "Today", "Tomorrow", "Yesterday" or a date, in the interface language.
    Q_PROPERTY(QString dayLabel READ dayLabel NOTIFY windowChanged)
    Q_PROPERTY(int focusRow READ focusRow NOTIFY focusChanged)
    // The focused programme: its title, times and description, and "now", "past" or "future"
    // ("" when the focused row has no programme there).
    Q_PROPERTY(QString focusTitle READ focusTitle NOTIFY focusChanged)
    Q_PROPERTY(QString focusTimes READ focusTimes NOTIFY focusChanged)
    Q_PROPERTY(QString focusDescription READ focusDescription NOTIFY focusChanged)
    Q_PROPERTY(QString focusState READ focusState NOTIFY focusChanged)
    Q_PROPERTY(bool focusReplay READ focusReplay NOTIFY focusChanged)

public:
    explicit GuideGridController(QObject *parent = nullptr);
    ~GuideGridController() override;

    // Tests and benchmarks: another clock.
    void setClock(std::function<QDateTime()> clock);

    MediaListModel *channels() const { return _channels; }
    void setChannels(MediaListModel *channels);
    GuideGridModel *rows() { return &_rows; }
    int windowMinutes() const { return _windowMinutes; }
    void setWindowMinutes(int minutes);
    int pageRows() const { return _pageRows; }
    void setPageRows(int rows);
    QVariantList timeSlots() const;
    double nowOffset() const;
    QString dayLabel() const;
    int focusRow() const { return _focusRow; }
    QString focusTitle() const;
    QString focusTimes() const;
    QString focusDescription() const;
    QString focusState() const;
    bool focusReplay() const;

    QDateTime windowStart() const { return _windowStart; }
    QDateTime focusTime() const { return _focusTime; }
    // The focused programme of the focused row, -1 for none.
    int focusProgramme() const;
    // The guide of a channel as the grid holds it, nothing while it is not loaded.
    const QList<grid::Placed> *programmesOf(int row) const;

    // Key moves. Left and Right step between the programmes of the row (Right: later in time,
    // whatever the direction of the writing), Up and Down between channels at the same time.
    Q_INVOKABLE void moveTime(int step);
    Q_INVOKABLE void moveRow(int step);
    Q_INVOKABLE void movePage(int step);
    Q_INVOKABLE void moveDay(int step);
    // Mouse: the cell under a click; a wheel turn scrolls the window by `minutes`.
    Q_INVOKABLE void select(int row, int programme);
    Q_INVOKABLE void scrollTime(int minutes);
    // The rows the view shows; their guides are asked for, with a few rows around them.
    Q_INVOKABLE void showRows(int first, int last);
    // What OK does on the focused programme: {action: "live"|"replay"|"details"|"", playlist}.
    // On air: the channel, in the list shown for zapping; past with catch-up: the replay;
    // otherwise (to come, or past without catch-up) its details.
    Q_INVOKABLE QVariantMap activate() const;

    // A load of `guides` ended (they may be those of a playlist no longer active).
    void guideLoaded(const GridGuides *guides, const QString &key);

signals:
    void channelsChanged();
    void windowChanged();
    void pageRowsChanged();
    void focusChanged();

private:
    void takeChannels();
    QVariantList cellsFor(int row) const;
    void loadVisible();
    // Brings [start, stop) into the window, moving it by whole slots.
    void reveal(const QDateTime &start, const QDateTime &stop);
    void setFocus(int row, const QDateTime &time);
    QDateTime clampTime(const QDateTime &time) const;
    QDateTime windowEnd() const { return _windowStart.addSecs(qint64(_windowMinutes) * 60); }
    const grid::Placed *focused() const;
    std::shared_ptr<PlaylistSource> source() const;

    QPointer<MediaListModel> _channels;
    GuideGridModel _rows;
    std::shared_ptr<GridGuides> _guides;
    std::function<QDateTime()> _clock;
    QDateTime _windowStart;
    QDateTime _focusTime;
    int _focusRow = 0;
    int _windowMinutes = 120;
    int _pageRows = 8;
    int _firstShown = 0;
    int _lastShown = -1;
    QList<int> _wantedRows; // the rows whose guides were last asked for, nearest first
    bool _takePending = false;
    QTimer _tick;
};
