#!/usr/bin/env bash
# From the main page the player finds the hero pack button on the fighting page's side buttons (a
# locked hero's pack is open on a new save) and taps it. The pager waits for trusted time: with the
# stand-in servers (the game's default) the pager's cards and dots are printed, its right arrow
# tapped and the pager closed; with no server answering the button waits.
# No pipefail: `echo "$out" | grep -q` closes the pipe at the first match.
set -eu
arpg=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$arpg" --headless --unlock-packs --skip-tutorial --frames 600 --seed 1 --data-dir "$dir/data" 2>&1)
fail() { echo "$1"; echo "$out" | grep -E "player:|panel|scene|error" | grep -v "cannot list" | tail -20; exit 1; }
echo "$out" | grep -q "scene loaded: MainUIScene" || fail "the main page did not load"
if echo "$out" | grep -q "player: the hero pack button is not shown"; then fail "the hero pack button is hidden"; fi
echo "$out" | grep -q "player: taps the hero pack button on BtnLayer" || fail "the hero pack button was not tapped"
echo "$out" | grep -q "panel shown: UnlockHeroPackPanel" || fail "the pager did not open on trusted time"
echo "$out" | grep -qE "player: the hero pack pager shows [1-9][0-9]* cards and [1-9][0-9]* dots" ||
  fail "the pager showed no card"
echo "$out" | grep -q "player: the hero unlock road is done" || fail "the pager was not closed"

# No trusted time: the button waits for it, as it does for every timed offer.
out=$("$arpg" --headless --unlock-packs --skip-tutorial --frames 600 --seed 1 --data-dir "$dir/alone" --no-local-servers 2>&1)
echo "$out" | grep -q "player: taps the hero pack button on BtnLayer" || fail "the hero pack button was not tapped"
echo "$out" | grep -q "panel shown: WaitingRequestPanel" || fail "without a time server the button did not wait"
if echo "$out" | grep -q "panel shown: UnlockHeroPackPanel"; then fail "the pager opened without trusted time"; fi
echo ok
