#!/usr/bin/env bash
# The Windows tests run through scripts/wine-exec. A developer who uses Wine has WINEPREFIX exported for
# their own programs: the tests must run in the tree's prefix all the same, and a missing tree prefix is
# refused rather than made in some other place.
# Usage: WineExecTest.sh TREE_PREFIX WORK_FOLDER (emptied and made anew)
set -uo pipefail

tree_prefix=$1
work=$2
wine_exec="$(cd "$(dirname "$0")/../.." && pwd)/scripts/wine-exec"
rm -rf "$work"
mkdir -p "$work"

source "$(dirname "$0")/../support/checks.sh"

# A prefix of the user's, not yet made: Wine would make it at the first program run there.
export WINEPREFIX="$work/users-own-prefix"

drive_c=$(bash "$wine_exec" "$tree_prefix" cmd /c echo %SystemDrive% 2>/dev/null | tr -d '\r')
check "a program runs in the tree's prefix (it said \"$drive_c\")" '[ "$drive_c" = "C:" ]'
check "the exported WINEPREFIX was left alone" '[ ! -e "$WINEPREFIX" ]'

message=$(bash "$wine_exec" "$work/missing" cmd /c echo 2>&1)
status=$?
check "a missing tree prefix is refused (exit $status)" '[ "$status" != 0 ]'
check "with words that say what to do ($message)" 'grep -q "no Wine prefix at $work/missing" <<<"$message"'
check "and it is not made" '[ ! -e "$work/missing" ]'
check "nor the exported one" '[ ! -e "$WINEPREFIX" ]'

end_checks
