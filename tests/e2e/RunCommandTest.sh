#!/usr/bin/env bash
# The README's run command on a machine without a display and without a Flickr API key: it must change
# the wallpaper through the built-in stand-in service and save pictures that show what they claim.
# Runs the script itself on the tree's executables, in a prefix of its own made afresh, so the Windows
# tests that share the test run's prefix meanwhile see nothing of it.
# Usage: RunCommandTest.sh WINDOWS_TREE WORK_FOLDER
set -uo pipefail

tree=$1
work=$2
root=$(cd "$(dirname "$0")/../.." && pwd)

if [ -n "$(sed -n 's/^LUMARO_FLICKR_API_KEY:[A-Z]*=//p' "$tree/CMakeCache.txt")" ]; then
  echo "skipped: this tree has a built-in API key, so the run command would use the real service"
  exit 77
fi

export WINEPREFIX="$work/wineprefix"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d"
# A run that was cut short may have left its wineserver.
wineserver -k >/dev/null 2>&1
rm -rf "$work"
mkdir -p "$work"
pictures="$work/pictures"

failures=0
check() {
  if eval "$2"; then
    echo "ok: $1"
  else
    echo "FAILED: $1"
    failures=$((failures + 1))
  fi
}

output=$(env -u DISPLAY -u LUMARO_FLICKR_API_KEY -u LUMARO_FLICKR_ENDPOINT \
  bash "$root/scripts/run" --prebuilt "$tree" --pictures "$pictures" 2>&1)
status=$?
echo "$output"
check "the run command exits 0" '[ "$status" = 0 ]'
check "it says that it uses the stand-in on loopback" \
  'grep -q "^no Flickr API key: using the built-in stand-in service at http://127\.0\.0\.1:[0-9]*$" <<<"$output"'
for picture in settings preview desktop; do
  check "it names the $picture picture" 'grep -qF "$pictures/run-$picture.png" <<<"$output"'
done

temp=$(wine cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')
wallpaper=$(wine reg query 'HKCU\Control Panel\Desktop' /v Wallpaper 2>/dev/null | tr -d '\r' |
  sed -n 's/^ *Wallpaper *REG_SZ *//p')
bitmap=$(winepath -u "$temp\\Lumaro.bmp" 2>/dev/null)
photo=$(winepath -u "$temp\\LumaroDownload.jpg" 2>/dev/null)
thumbnail=$(winepath -u "$temp\\LumaroThumb.jpg" 2>/dev/null)
wineserver -k >/dev/null 2>&1
check "the registry names Lumaro.bmp of the temporary folder as the wallpaper" \
  '[ "${wallpaper,,}" = "${temp,,}\\lumaro.bmp" ]'
check "Lumaro.bmp is there" '[ -s "$bitmap" ]'

# ImageMagick's RMSE of two pictures of one size, normalised to 0..1; the sub-image search compares the
# second picture at every place inside the first and gives the best.
rmse() {
  compare -metric RMSE "$@" null: 2>&1 | sed -n 's/^[^(]*(\([0-9.e-]*\)).*/\1/p'
}
below() {
  [ -n "$1" ] && python3 -c "import sys; sys.exit(0 if float('$1') < $2 else 1)"
}

# Wine's desktop before any wallpaper is one plain colour; the photo is a gradient of many.
desktop_rmse=$(rmse "$pictures/run-desktop.png" "$photo")
check "the desktop picture shows the downloaded photo (RMSE $desktop_rmse)" 'below "$desktop_rmse" 0.02'
bitmap_rmse=$(rmse "$pictures/run-desktop.png" "$bitmap")
check "the desktop picture is the wallpaper bitmap (RMSE $bitmap_rmse)" 'below "$bitmap_rmse" 0.01'

thumbnail_rmse=$(rmse -subimage-search "$pictures/run-preview.png" "$thumbnail")
check "the preview picture shows the thumbnail (RMSE $thumbnail_rmse)" 'below "$thumbnail_rmse" 0.02'

# The settings window alone, not the desktop around it nor the preview window: a window's size, and
# mostly the face colour of its controls and the white of its tag list.
size=$(identify -format '%wx%h' "$pictures/run-settings.png" 2>/dev/null)
colours=$(convert "$pictures/run-settings.png" -format %c histogram:info:- 2>/dev/null | sort -rn | head -n 2 |
  sed -n 's/.*: (\([0-9,]*\)).*/\1/p' | tr '\n' ' ')
check "the settings picture is a window's size ($size)" '[[ "$size" =~ ^[1-5][0-9]{2}x[1-5][0-9]{2}$ ]]'
check "the settings picture is mostly face colour and the tag list's white ($colours)" \
  '[ "$colours" = "245,245,245 255,255,255 " ]'

[ "$failures" = 0 ] || { echo "$failures checks failed"; exit 1; }
