#!/usr/bin/env bash
# The .deb of scripts/package, checked without touching the system: made by CPack from this build
# tree, unpacked with dpkg-deb -x into a temporary folder, its control data and files checked,
# and the unpacked program started on the X server of the test run until it draws its first frame.
#   tst_package.sh <build dir> <version>
set -euo pipefail
build=$1 version=$2
work=$(mktemp -d)
program=""
cleanup() {
  [[ -n "$program" ]] && kill "$program" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack could not make the .deb"; }
debs=("$work"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || fail "expected one .deb, got: ${debs[*]}"
deb=${debs[0]}

# Control data: name, version, and the dependencies read from the program and named by us.
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == kavrin4k ]] || fail "package name: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "package version $(field Version), project version $version"
depends=$(field Depends)
for needed in libmpv libqt6quick6 libqt6network6 libqt6keychain qml6-module-qtquick-controls qt6-qpa-plugins; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
dpkg-deb -I "$deb" >/dev/null || fail "dpkg-deb -I cannot read the control data"

# Files.
root=$work/root
dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin/kavrin4k
[[ -x "$bin" ]] || fail "no program at /usr/bin/kavrin4k"
desktop=$root/usr/share/applications/kavrin4k.desktop
[[ -f "$desktop" ]] || fail "no desktop entry"
desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the desktop entry"
grep -qx 'Exec=kavrin4k' "$desktop" && grep -qx 'Icon=kavrin4k' "$desktop" || fail "desktop entry does not start the program with its icon"
for size in 16 24 32 48 64 128 256 512; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/kavrin4k.png
  [[ -f "$icon" ]] || fail "no ${size}px icon"
  [[ $(ffprobe -v error -show_entries stream=width,height -of csv=p=0 "$icon") == "$size,$size" ]] || fail "${size}px icon has another size"
done
for doc in privacy_en terms_en privacy_ar terms_ar; do
  [[ -s "$root/usr/share/doc/kavrin4k/$doc.md" ]] || fail "no legal document $doc"
done

# The unpacked program names the package's version, then starts on the test's X server (with a
# HOME of its own) until its first frame is on the screen.
[[ $("$bin" --version) == "KAVRIN 4K $version" ]] || fail "--version says: $("$bin" --version)"
"$bin" --help | grep -q -- '--inbox-service' || fail "--help lacks the options"
home=$work/home
mkdir -p "$home/run" && chmod 700 "$home/run"
HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache \
  XDG_RUNTIME_DIR=$home/run QT_LOGGING_RULES="kavrin.startup.info=true" QT_QPA_PLATFORM=xcb \
  "$bin" >"$work/program.log" 2>&1 &
program=$!
until grep -q "first frame shown" "$work/program.log"; do
  kill -0 "$program" 2>/dev/null || { cat "$work/program.log" >&2; program=""; fail "the program ended before its first frame"; }
  sleep 0.2
done
echo "the unpacked program drew its first frame; package $(basename "$deb") is sound"
