#!/usr/bin/env bash
# A road is asked for by its name (`--road NAME`) or by its own flag, alike; --help lists every
# road on a line of its own; an unknown road is refused with exit code 2 and the names to give.
# No pipefail: `echo "$out" | grep -q` closes the pipe at the first match.
set -eu
arpg=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "$1"; exit 1; }
help=$("$arpg" --help)
for road in chapter-map codex equipment hero trial artifact top-bar unlock-packs pack console chest; do
  echo "$help" | grep -qE "^  $road +--$road +[a-z]" || fail "--help does not list the road $road with its flag"
done
# What the player does and what the screens show, without the run's data folder.
played() { "$arpg" --headless "$@" --frames 900 --seed 1 --data-dir "$dir/$1" 2>/dev/null | grep -E "^player:|^panel"; }
byName=$(played --road top-bar)
byFlag=$(played --top-bar)
[ -n "$byName" ] || fail "--road top-bar played nothing"
[ "$byName" = "$byFlag" ] || { diff <(echo "$byName") <(echo "$byFlag"); fail "--road top-bar and --top-bar differ"; }
rc=0
"$arpg" --headless --road nowhere --data-dir "$dir/bad" >/dev/null 2>"$dir/err" || rc=$?
[ "$rc" -eq 2 ] && grep -q "bad --road 'nowhere': give one of chapter-map, codex," "$dir/err" ||
  fail "an unknown road is not refused (rc $rc)"
rc=0
"$arpg" --headless --road --data-dir "$dir/bad" >/dev/null 2>&1 || rc=$?
[ "$rc" -eq 2 ] || fail "a flag given as the road's name is not refused (rc $rc)"
echo ok
