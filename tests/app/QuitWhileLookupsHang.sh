#!/usr/bin/env bash
# Quitting abandons requests in flight: with a name server that never answers, the game still ends
# right after its last frame instead of waiting for the look-ups to time out. Runs in a private
# network and mount namespace whose resolver points at a silent socket; skipped (77) without one.
# The stand-in servers stay off, so the game's addresses need look-ups.
# No pipefail: `echo "$out" | grep -q` closes the pipe at the first match, and the echo's broken
# pipe is not a failure.
set -u
arpg=$1
if [ -z "${ARPG_IN_NAMESPACE:-}" ]; then
  command -v unshare >/dev/null && command -v python3 >/dev/null || { echo "skipped: no unshare or python3"; exit 77; }
  flags=-mn
  [ "$(id -u)" -eq 0 ] || flags=-rmn
  unshare $flags true 2>/dev/null || { echo "skipped: namespaces are not available"; exit 77; }
  ARPG_IN_NAMESPACE=1 exec unshare $flags bash "$0" "$@"
fi
dir=$(mktemp -d)
trap 'kill $listener 2>/dev/null; rm -rf "$dir"' EXIT
ip link set lo up 2>/dev/null || { echo "skipped: no loopback"; exit 77; }
# The look-ups would wait 30 s for an answer.
printf 'nameserver 127.0.0.1\noptions timeout:30 attempts:1\n' >"$dir/resolv.conf"
mount --bind "$dir/resolv.conf" /etc/resolv.conf || { echo "skipped: cannot replace the resolver"; exit 77; }
python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 53))
print("ready", flush=True); time.sleep(120)' >"$dir/listener.log" &
listener=$!
for _ in $(seq 50); do grep -q ready "$dir/listener.log" && break; sleep 0.1; done
grep -q ready "$dir/listener.log" || { echo "skipped: no silent name server"; exit 77; }
# Far less than the look-ups' 30 s: the run itself takes a second or two.
out=$(timeout 15 "$arpg" --headless --frames 60 --data-dir "$dir/data" --no-local-servers 2>&1); rc=$?
[ "$rc" -ne 124 ] || { echo "the game waited on its requests after the last frame"; echo "$out" | tail -5; exit 1; }
[ "$rc" -eq 0 ] || { echo "exit $rc"; echo "$out" | tail -20; exit 1; }
echo "$out" | grep -q "^ran 60 frames" || { echo "the run did not finish"; echo "$out" | tail -20; exit 1; }
echo ok
