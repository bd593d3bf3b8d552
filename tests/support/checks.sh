# Sourced by the shell tests. check DESCRIPTION CONDITION evaluates CONDITION and says "ok: ..." or
# "FAILED: ..."; end_checks ends the test, failed when any check failed.

failures=0
check() {
  if eval "$2"; then
    echo "ok: $1"
  else
    echo "FAILED: $1"
    failures=$((failures + 1))
  fi
}

end_checks() {
  [ "$failures" = 0 ] || { echo "$failures checks failed"; exit 1; }
  exit 0
}
