#!/usr/bin/env bash
# On the fight page the player reads the side buttons with their gates' answers, claims day 1 of the
# seven-day sign-in, waits past local midnight on a set clock and claims day 2 (the bow hero), then
# opens the fifty-draw panel of a fresh save. Run twice, the second time with the tutorial skipped:
# every gate the skip opens shows its button.
# No pipefail: `echo "$out" | grep -q` closes the pipe at the first match.
set -eu
arpg=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$arpg" --headless --side-buttons --clock 2024-03-04T23:59:30 --frames 1800 --seed 1 --data-dir "$dir/data" 2>&1)
fail() { echo "$1"; echo "$out" | grep -E "player:|panel|scene|error" | tail -20; exit 1; }
echo "$out" | grep -qE "player: the side buttons shown: seven-day sign-in \(gate open\), fifty-draw \(gate open\); hidden: offline earnings \(gate shut\)" ||
  fail "a fresh save did not show exactly the seven-day and fifty-draw buttons"
echo "$out" | grep -qE "player: claims seven-day day 1: \+[1-9][0-9]* diamonds" || fail "day 1 gave no diamonds"
echo "$out" | grep -q "player: claims seven-day day 2: hero 201" || fail "day 2 after midnight did not give hero 201"
echo "$out" | grep -q "player: the fifty-draw panel shows 5 steps: locked, locked, locked, locked, locked" ||
  fail "the fifty-draw panel did not show five locked steps"
echo "$out" | grep -q "the side-buttons road is done" || fail "the road did not end"
[ "$(echo "$out" | grep -c "player: claims seven-day")" -eq 2 ] || fail "more than one claim a day"
skip=$("$arpg" --headless --side-buttons --skip-tutorial --clock 2024-03-04T23:59:30 --frames 300 --seed 1 --data-dir "$dir/skip" 2>&1)
echo "$skip" | grep -qE "player: the side buttons shown: .*offline earnings \(gate open\)" || {
  out=$skip
  fail "--skip-tutorial left the offline earnings shut"
}
echo ok
