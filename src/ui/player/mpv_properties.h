#pragma once
// Every libmpv option and property name the player uses, in one place.

#include <utility>

namespace mpv {

// Properties the engine observes or sets.
namespace property {
inline constexpr char pause[] = "pause";
inline constexpr char coreIdle[] = "core-idle";
inline constexpr char pausedForCache[] = "paused-for-cache";
inline constexpr char timePos[] = "time-pos";
inline constexpr char duration[] = "duration";
inline constexpr char trackList[] = "track-list";
inline constexpr char videoParams[] = "video-params";
inline constexpr char subText[] = "sub-text";
inline constexpr char aid[] = "aid";
inline constexpr char sid[] = "sid";
inline constexpr char vid[] = "vid";
inline constexpr char vo[] = "vo";
inline constexpr char hwdec[] = "hwdec";
inline constexpr char panscan[] = "panscan";
inline constexpr char playlistPos[] = "playlist-pos";
inline constexpr char fileLocalSid[] = "file-local-options/sid";
inline constexpr char eofReached[] = "eof-reached";
inline constexpr char volume[] = "volume";
inline constexpr char mute[] = "mute";
inline constexpr char alang[] = "alang";
inline constexpr char slang[] = "slang";
} // namespace property

// Keys inside track-list entries and video-params.
namespace key {
inline constexpr char id[] = "id";
inline constexpr char type[] = "type";
inline constexpr char lang[] = "lang";
inline constexpr char title[] = "title";
inline constexpr char selected[] = "selected";
inline constexpr char displayWidth[] = "dw";
inline constexpr char displayHeight[] = "dh";
inline constexpr char rotate[] = "rotate";
inline constexpr char isDefault[] = "default";
inline constexpr char forced[] = "forced";
} // namespace key

inline constexpr char subsFallback[] = "subs-fallback";
// Runs once a file is open, before its tracks are chosen.
inline constexpr char preloadedHook[] = "on_preloaded";

// Set before the engine starts; everything else keeps libmpv's defaults.
inline constexpr std::pair<const char *, const char *> engineOptions[] = {
    {"idle", "yes"},
    {"pause", "yes"}, // nothing plays until a link is opened
    {"keep-open", "yes"},
    {"audio-display", "no"},
    {"network-timeout", "5"},
    {"cache", "yes"},
    {"cache-on-disk", "yes"},
    {"demuxer-max-bytes", "67108864"},
    {"demuxer-max-back-bytes", "67108864"},
    // Nested opens (HLS segments, keys) stay on the network: a playlist from a provider must not
    // make the player read local files. FFmpeg's own list of segment extensions holds.
    {"demuxer-lavf-o", "seg_max_retry=5,strict=experimental,"
                       "protocol_whitelist=[udp,rtp,tcp,tls,http,https,crypto,rtmp,rtmps,rtsp,srt,mmsh,mmst]"},
    {"hr-seek", "yes"},
    {"hr-seek-framedrop", "no"},
    {"scale", "bilinear"},
    {"dscale", "bilinear"},
    {"dither", "no"},
    {"correct-downscaling", "no"},
    {"linear-downscaling", "no"},
    {"sigmoid-upscaling", "no"},
    {"hdr-compute-peak", "no"},
    {subsFallback, "yes"},
    {"subs-with-matching-audio", "yes"},
    // Subtitles are drawn by the player's own view from sub-text.
    {"sub-ass", "no"},
    {"sub-visibility", "no"},
    {"secondary-sub-visibility", "no"},
    {"osc", "no"},
    {"osd-level", "0"},
    // The video item switches these on once it can draw.
    {"vo", "null"},
    {"vid", "no"},
    // Streams never go through an external downloader.
    {"ytdl", "no"},
};

// Set by the video item once its render context exists.
inline constexpr std::pair<const char *, const char *> videoOutputOptions[] = {
    {property::vo, "libmpv"},
    {property::hwdec, "auto"},
    {property::vid, "auto"},
};

// Log messages of this level and above are requested; those of these prefixes are errors
// of the stream (plus network failures, which libav logs as "ffmpeg" with a "tcp:" text).
inline constexpr char logLevel[] = "error";
inline constexpr const char *errorPrefixes[] = {"file", "cplayer", "stream", "vd", "ad"};
inline constexpr char networkPrefix[] = "ffmpeg";
inline constexpr char networkTextStart[] = "tcp:";
// Errors libmpv recovers from by itself, which must not fail the stream: a hardware decoder
// that cannot open is followed by software decoding (a decoder that cannot be had at all is
// reported as "Failed to initialize a decoder ..."), and a machine without a sound device
// plays the video silently.
inline constexpr std::pair<const char *, const char *> recoverableErrors[] = {
    {"vd", "Could not open codec."},
    {"cplayer", "Could not open/initialize audio device"},
};

} // namespace mpv
