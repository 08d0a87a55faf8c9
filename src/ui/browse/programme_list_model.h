#pragma once
// The programmes of one day of a channel's guide, as the guide screen shows them: what runs now,
// what has ended, and which past programmes can be replayed.

#include "models.h"

#include "browse/counted_list_model.h"

struct GuideRow {
    EpgProgram programme;
    bool running = false;
    bool ended = false;
    OptString replayUrl; // for programmes not running now, when the provider keeps them
    double progress = 0; // of the running programme
};

class ProgrammeListModel : public CountedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the guide controller")

public:
    enum Role {
        StartRole = Qt::UserRole + 1, // "20:30"
        StopRole,
        TitleRole,
        DescriptionRole, // or empty
        RunningRole,
        WatchRole,    // "live" for the running programme, "replay" for one with a replay link, else ""
        DimmedRole,   // ended and cannot be replayed
        ProgressRole, // 0 to 1, for the running programme
    };

    explicit ProgrammeListModel(QObject *parent = nullptr);

    void setRows(const QList<GuideRow> &rows);
    const GuideRow &at(int row) const { return _rows.at(row); }
    int count() const override { return int(_rows.size()); }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<GuideRow> _rows;
};
