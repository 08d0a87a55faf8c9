#pragma once
// How far the playlist being loaded has come: bytes of its download and entries read so far,
// for the splash and the Connect button when a load takes long. Written by the download (UI
// thread) and the M3U scan (its worker threads), read by the screens; one load at a time.

#include <QtGlobal>

#include <atomic>

namespace loadprogress {

inline std::atomic<qint64> g_downloadedBytes{0};
inline std::atomic<qint64> g_entriesRead{0};

// A new playlist download begins.
inline void start()
{
    g_downloadedBytes.store(0, std::memory_order_relaxed);
    g_entriesRead.store(0, std::memory_order_relaxed);
}

inline void setDownloaded(qint64 bytes) { g_downloadedBytes.store(bytes, std::memory_order_relaxed); }
inline void addEntries(qint64 count) { g_entriesRead.fetch_add(count, std::memory_order_relaxed); }

inline qint64 downloadedBytes() { return g_downloadedBytes.load(std::memory_order_relaxed); }
inline qint64 entriesRead() { return g_entriesRead.load(std::memory_order_relaxed); }

} // namespace loadprogress
