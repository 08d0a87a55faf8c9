#pragma once
// Search everywhere: one text over the channels, films and series of the active playlist,
// answered in three groups. The catalogues are loaded (or taken from the source's caches) once
// and indexed on a worker; each keystroke is then a scan of the index. Items of locked
// categories are never found. A result is chosen through its group's list, as on its own screen.

#include "browse/browse_controller.h"
#include "browse/media_list_model.h"
#include "playback/search_index.h"

#include <QQmlParserStatus>

class SearchController : public BrowseController, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(MediaListModel *channels READ channels CONSTANT)
    Q_PROPERTY(MediaListModel *films READ films CONSTANT)
    Q_PROPERTY(MediaListModel *series READ series CONSTANT)
    // Every match of each kind, of which the lists show the first maxShown.
    Q_PROPERTY(int channelMatches READ channelMatches NOTIFY resultsChanged)
    Q_PROPERTY(int filmMatches READ filmMatches NOTIFY resultsChanged)
    Q_PROPERTY(int seriesMatches READ seriesMatches NOTIFY resultsChanged)

public:
    explicit SearchController(QObject *parent = nullptr);

    QString query() const { return _query; }
    void setQuery(const QString &query);
    MediaListModel *channels() { return &_lists[0]; }
    MediaListModel *films() { return &_lists[1]; }
    MediaListModel *series() { return &_lists[2]; }
    int channelMatches() const { return _matches[0]; }
    int filmMatches() const { return _matches[1]; }
    int seriesMatches() const { return _matches[2]; }

    Q_INVOKABLE void load();

    void classBegin() override {}
    void componentComplete() override { load(); }

    static constexpr int maxShown = 100;

    // What a load brings: the index, and the categories that may be locked, by kind.
    struct Loaded;

signals:
    void queryChanged();
    void resultsChanged();

private:
    void refresh();

    bool _started = false;
    std::shared_ptr<search::SearchIndex> _index;
    QSet<QString> _hidden; // category keys of locked categories
    QString _query;
    MediaListModel _lists[3];
    int _matches[3] = {0, 0, 0};
};
