#pragma once
// The episodes of one season as the series screen lists them.

#include "models.h"

#include "browse/counted_list_model.h"

class EpisodeListModel : public CountedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the series controller")

public:
    enum Role {
        NumberRole = Qt::UserRole + 1,
        TitleRole,
        DurationRole, // as the provider gave it, or empty
        ImageRole,    // the episode's still, else the series cover, else empty
    };

    explicit EpisodeListModel(QObject *parent = nullptr);

    void setEpisodes(const QList<Episode> &episodes, const OptString &fallbackImage);
    const QList<Episode> &episodes() const { return _episodes; }
    int count() const override { return int(_episodes.size()); }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Episode> _episodes;
    OptString _fallbackImage;
};
