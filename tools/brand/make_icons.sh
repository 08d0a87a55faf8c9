#!/usr/bin/env bash
# Draws the desktop icons of the packages from the brand image (needs ffmpeg):
# packaging/icons/kavrin4k-<size>.png for the hicolor theme, kavrin4k.ico for the Windows installer.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
brand=$root/assets/brand/flame.png
out=$root/packaging/icons
for size in 16 24 32 48 64 128 256; do
  ffmpeg -v error -y -i "$brand" -vf "scale=$size:$size:flags=lanczos" -pix_fmt rgba "$out/kavrin4k-$size.png"
done
cp "$brand" "$out/kavrin4k-512.png"
ffmpeg -v error -y -i "$brand" -vf scale=48:48 "$out/kavrin4k.ico"
