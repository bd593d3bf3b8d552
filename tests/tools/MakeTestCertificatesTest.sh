#!/usr/bin/env bash
# tools/make_test_certificates.sh empties the folder it is given: it must refuse one that holds anything
# it did not make, and leave it as it was, while a missing or empty folder, or one it made, is fine.
# Usage: MakeTestCertificatesTest.sh WORK_FOLDER (emptied and made anew)
set -uo pipefail

work=$1
script="$(cd "$(dirname "$0")/../.." && pwd)/tools/make_test_certificates.sh"
rm -rf "$work"
mkdir -p "$work"

source "$(dirname "$0")/../support/checks.sh"

# Someone's folder, each holding one thing of theirs: a file, a hidden one, one named like the
# script's own CA, a folder.
for own in notes.txt .profile ca.pem photos/; do
  folder="$work/someone-${own//[^a-z]/}"
  mkdir -p "$folder/$(dirname "$own")"
  if [ "${own%/}" = "$own" ]; then echo "mine" >"$folder/$own"; else mkdir -p "$folder/$own"; fi
  message=$(bash "$script" "$folder" 2>&1)
  status=$?
  check "a folder holding $own is refused (exit $status)" '[ "$status" != 0 ]'
  check "with words that say why ($message)" 'grep -q "did not make" <<<"$message"'
  check "$own is still there" \
    '[ -d "$folder/$own" ] || [ "$(cat "$folder/$own" 2>/dev/null)" = mine ]'
  check "nothing was added beside $own" '[ "$(ls -A "$folder")" = "$(basename "$own")" ]'
done

echo "mine" >"$work/a-file"
message=$(bash "$script" "$work/a-file" 2>&1)
status=$?
check "a file in place of the folder is refused (exit $status, $message)" '[ "$status" != 0 ]'
check "the file is still there" '[ "$(cat "$work/a-file")" = mine ]'

# A missing folder, an empty one, and one the script made before.
mkdir "$work/empty"
for folder in "$work/missing" "$work/empty" "$work/missing"; do
  before=$(cat "$folder/ca.pem" 2>/dev/null)
  bash "$script" "$folder" >"$work/output" 2>&1
  status=$?
  check "it makes certificates in ${folder##*/} (exit $status: $(cat "$work/output"))" '[ "$status" = 0 ]'
  for name in ca trusted selfsigned expired otherhost; do
    check "  ${folder##*/}/$name.pem is a certificate" \
      'openssl x509 -in "$folder/$name.pem" -noout 2>/dev/null'
  done
  check "  with a CA of its own" '[ "$(cat "$folder/ca.pem")" != "$before" ]'
done

end_checks
