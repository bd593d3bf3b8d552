#!/usr/bin/env bash
# silent-resolver.sh COMMAND...: runs COMMAND where name lookups hang, as they do when a user's DNS server
# has gone quiet. A DNS server on a loopback address takes every query and never answers; COMMAND runs in
# a mount namespace of its own whose /etc/resolv.conf names that server alone, so nothing outside sees the
# change and no query leaves this machine. COMMAND finds the server's address in LUMARO_SILENT_RESOLVER.
# Needs root (a mount namespace, port 53); where that cannot be had it says why and exits 77 (skipped).
set -u
[ $# -ge 1 ] || { echo "usage: silent-resolver.sh COMMAND..." >&2; exit 2; }

work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

if ! unshare -m true 2>/dev/null; then
  echo "skipped: no mount namespace can be made here (it needs root)"
  exit 77
fi

# Takes queries on port 53 of the first free address 127.0.53.N and answers none; it stops after two
# minutes, or as soon as this script has ended.
python3 - "$work/address" "$$" <<'SERVER' >"$work/server.log" 2>&1 &
import os, socket, sys, time
address_file, parent = sys.argv[1], int(sys.argv[2])
listener = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
for n in range(1, 255):
    try:
        listener.bind(("127.0.53.%d" % n, 53))
        break
    except OSError:
        continue
else:
    sys.exit("no free address 127.0.53.N with port 53")
with open(address_file + ".new", "w") as out:
    out.write(listener.getsockname()[0])
os.rename(address_file + ".new", address_file)
listener.settimeout(0.5)
end = time.monotonic() + 120
while time.monotonic() < end and os.getppid() == parent:
    try:
        query, _ = listener.recvfrom(4096)
        print("query of %d bytes" % len(query), flush=True)
    except socket.timeout:
        pass
SERVER
server_pid=$!
for _ in $(seq 1 50); do
  [ -s "$work/address" ] && break
  sleep 0.1
done
if [ ! -s "$work/address" ]; then
  echo "skipped: the silent DNS server did not start: $(cat "$work/server.log")"
  exit 77
fi
address=$(cat "$work/address")
printf 'nameserver %s\noptions timeout:30 attempts:1\n' "$address" >"$work/resolv.conf"

# The namespace's mounts are private: the bind mount is gone with the namespace.
LUMARO_SILENT_RESOLVER=$address unshare -m --propagation private \
  sh -c 'mount --bind "$1" /etc/resolv.conf || exit 1; shift; exec "$@"' _ "$work/resolv.conf" "$@"
status=$?
echo "the silent DNS server took $(grep -c '^query' "$work/server.log") queries"
exit $status
