#pragma once
// The guide screen of one channel: its programmes loaded once (a failed load counts as an
// empty guide), the days offered (today and later, and as many past days as the provider
// keeps), the day shown and its programmes with what runs now and what can be replayed.

#include "browse/browse_controller.h"
#include "models.h"
#include "browse/programme_list_model.h"

#include <QQmlParserStatus>

#include <functional>

class GuideController : public BrowseController, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The channel's MediaItem; set once, before the load.
    Q_PROPERTY(QVariant channel READ channel WRITE setChannel NOTIFY channelChanged)
    Q_PROPERTY(QString channelName READ channelName NOTIFY channelChanged)
    Q_PROPERTY(int archiveDays READ archiveDays NOTIFY channelChanged)
    // One entry per day offered: {offset: days from today, date: "Mar 14" in the interface language}.
    // Announced only when the days themselves change, so that choosing one keeps the chips as they are.
    Q_PROPERTY(QVariantList days READ days NOTIFY daysChanged)
    // Position in `days` of the day shown, -1 when no day is offered.
    Q_PROPERTY(int shownDay READ shownDay NOTIFY guideChanged)
    Q_PROPERTY(ProgrammeListModel *programmes READ programmes CONSTANT)
    // The first programme of the day shown that runs now, -1 when none does.
    Q_PROPERTY(int liveRow READ liveRow NOTIFY guideChanged)

public:
    explicit GuideController(QObject *parent = nullptr);

    // Tests: another clock.
    void setClock(std::function<QDateTime()> clock) { _clock = std::move(clock); }

    QVariant channel() const { return QVariant::fromValue(_channel); }
    void setChannel(const QVariant &channel);
    const MediaItem &channelItem() const { return _channel; }
    QString channelName() const { return _channel.name; }
    int archiveDays() const { return int(_channel.archiveDays); }
    QVariantList days() const;
    int shownDay() const { return _shownDay; }
    ProgrammeListModel *programmes() { return &_programmes; }
    int liveRow() const { return _liveRow; }

    // Starts the load unless it was started before.
    Q_INVOKABLE void load();
    Q_INVOKABLE void selectDay(int index);
    // What the player opens: the channel alone, live; or the programme at `row` of the day shown.
    Q_INVOKABLE QVariant livePlaylist() const;
    Q_INVOKABLE QVariant replayPlaylist(int row) const;

    void classBegin() override {}
    void componentComplete() override { load(); }

signals:
    void channelChanged();
    void guideChanged();
    void daysChanged();

private:
    // Works out the days, the day shown and its programmes for the present time.
    void rebuild();

    MediaItem _channel;
    bool _started = false;
    QList<EpgProgram> _guide;
    std::optional<QDate> _selectedDay;
    QList<QDate> _days;
    int _shownDay = -1;
    int _liveRow = -1;
    ProgrammeListModel _programmes;
    std::function<QDateTime()> _clock = [] { return QDateTime::currentDateTime(); };
};
