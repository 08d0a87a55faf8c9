/*
 * Each helper fills only the fields of its kind of playlist and leaves the others at the defaults
 * of PlaylistConfig; without a guide address, epgUrl stays empty.
 */
#pragma once
// Playlist records as the tests write them.

#include "models.h"

inline PlaylistConfig xtreamPlaylist(QString name, QString server, QString username, QString password)
{
    PlaylistConfig config;
    config.name = std::move(name);
    config.server = std::move(server);
    config.username = std::move(username);
    config.password = std::move(password);
    return config;
}

inline PlaylistConfig m3uPlaylist(QString name, QString url, OptString epg = std::nullopt)
{
    PlaylistConfig config;
    config.name = std::move(name);
    config.m3uUrl = std::move(url);
    config.epgUrl = std::move(epg);
    return config;
}
