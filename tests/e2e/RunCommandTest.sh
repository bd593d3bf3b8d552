#!/usr/bin/env bash
# The README's run command on a machine without a display and without a Flickr API key: it must change
# the wallpaper through the built-in stand-in service and save pictures that show what they claim.
# Runs the script itself on the tree's executables, in a prefix of its own made afresh, so the Windows
# tests that share the test run's prefix meanwhile see nothing of it. WINEPREFIX names a decoy, as a
# Wine user's own prefix, with its Wine server up: the run must leave it as it was.
# Usage: RunCommandTest.sh WINDOWS_TREE WORK_FOLDER
set -uo pipefail

tree=$1
work=$2
root=$(cd "$(dirname "$0")/../.." && pwd)

if [ -n "$(sed -n 's/^LUMARO_FLICKR_API_KEY:[A-Z]*=//p' "$tree/CMakeCache.txt")" ]; then
  echo "skipped: this tree has a built-in API key, so the run command would use the real service"
  exit 77
fi

# Named "wineprefix", as the tree's other prefixes, so that the check of the tree's own executables
# passes them by.
run_prefix="$work/wineprefix"
decoy="$work/decoy/wineprefix"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d"
# A test that was cut short may have left the Wine servers of its prefixes.
for prefix in "$run_prefix" "$decoy"; do
  [ ! -d "$prefix" ] || WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1
done
# The decoy's server stays up until it is told to end, whatever becomes of this test.
trap 'WINEPREFIX=$decoy wineserver -k >/dev/null 2>&1' EXIT
rm -rf "$work"
mkdir -p "$work"
pictures="$work/pictures"

source "$(dirname "$0")/../support/checks.sh"

# The processes of this user that were started with WINEPREFIX=$1 (Wine's, and whatever a script
# started after setting it).
prefix_processes() {
  local environ
  for environ in /proc/[0-9]*/environ; do
    tr '\0' '\n' 2>/dev/null <"$environ" | grep -qxF "WINEPREFIX=$1" && basename "$(dirname "$environ")"
  done
}
# The process id of the Wine server of prefix $1, or nothing.
prefix_server() {
  local pid
  for pid in $(prefix_processes "$1"); do
    [[ "$(cat "/proc/$pid/comm" 2>/dev/null)" != wineserver* ]] || echo "$pid"
  done
}
# A value of HKCU\Control Panel\Desktop in prefix $1, or nothing.
desktop_value() {
  WINEPREFIX=$1 wine reg query 'HKCU\Control Panel\Desktop' /v "$2" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 *REG_SZ *//p"
}
# The startup shortcuts that Lumaro saved in prefix $1.
startup_shortcuts() {
  ls "$1"/drive_c/users/*/AppData/Roaming/Microsoft/Windows/"Start Menu"/Programs/StartUp/Lumaro.lnk 2>/dev/null
}

# The decoy, with a wallpaper of its own and a Wine server that stays up until it is told to end.
decoy_wallpaper='C:\users\Public\Pictures\mine.bmp'
mkdir -p "$(dirname "$decoy")"
WINEPREFIX=$decoy bash "$root/scripts/wine-prefix" || { echo "could not make the decoy prefix"; exit 1; }
WINEPREFIX=$decoy wineserver -p
WINEPREFIX=$decoy wine reg add 'HKCU\Control Panel\Desktop' /v Wallpaper /d "$decoy_wallpaper" /f >/dev/null 2>&1
decoy_server=$(prefix_server "$decoy")
if [ -z "$decoy_server" ] || [ "$(desktop_value "$decoy" Wallpaper)" != "$decoy_wallpaper" ]; then
  echo "the decoy's Wine server is not up ($decoy_server) or its wallpaper value is not set"
  exit 1
fi

output=$(env -u DISPLAY -u LUMARO_FLICKR_API_KEY -u LUMARO_FLICKR_ENDPOINT WINEPREFIX="$decoy" \
  LUMARO_RUN_PREFIX="$run_prefix" bash "$root/scripts/run" --prebuilt "$tree" --pictures "$pictures" 2>&1)
status=$?
echo "$output"
check "the run command exits 0" '[ "$status" = 0 ]'
check "it says that it uses the stand-in on loopback" \
  'grep -q "^no Flickr API key: using the built-in stand-in service at http://127\.0\.0\.1:[0-9]*$" <<<"$output"'
for picture in settings preview desktop; do
  check "it names the $picture picture" 'grep -qF "$pictures/run-$picture.png" <<<"$output"'
done

# Nothing it started is left: its Wine server and programs, Xvfb, the stand-in.
for _ in $(seq 1 50); do
  left=$(prefix_processes "$run_prefix" | tr '\n' ' ')
  [ -z "$left" ] && break
  sleep 0.2
done
check "no process that it started is left ($left)" '[ -z "$left" ]'

check "the decoy's Wine server is still up" '[ "$(prefix_server "$decoy")" = "$decoy_server" ]'
check "the decoy's wallpaper value is as it was" '[ "$(desktop_value "$decoy" Wallpaper)" = "$decoy_wallpaper" ]'
check "the decoy has no startup shortcut" '[ -z "$(startup_shortcuts "$decoy")" ]'
WINEPREFIX=$decoy wineserver -k >/dev/null 2>&1
check "its own prefix has the startup shortcut" '[ -n "$(startup_shortcuts "$run_prefix")" ]'

export WINEPREFIX=$run_prefix
temp=$(wine cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')
wallpaper=$(desktop_value "$run_prefix" Wallpaper)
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

end_checks
