#pragma once
// Series episodes of an M3U playlist: a name such as "Show.Name.S01E02.1080p" read as title,
// season and episode, and the key that gathers one show's episodes into one series.

#include "models.h"

// Title, season and episode, or nothing when the name is no episode name with a title.
std::optional<EpisodeName> parseEpisodeName(const QString &name);

// "m3u-series:" and the title lower-cased with its white space runs made single spaces:
// titles that differ only in letter case or spacing land in one series.
QString seriesKey(const QString &title);
