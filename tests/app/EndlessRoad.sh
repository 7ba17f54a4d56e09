#!/usr/bin/env bash
# On a fresh save the player opens the fight page, its endless block by the switch and reads the
# layer list, starts the endless run by its start button, reads the run's set-up in its first fight
# and gives the run up as the pack road does: back on the main page.
# No pipefail: `echo "$out" | grep -q` closes the pipe at the first match.
set -eu
arpg=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$arpg" --headless --endless --frames 1500 --seed 1 --data-dir "$dir/data" 2>&1)
fail() { echo "$1"; echo "$out" | grep -E "player:|panel|curtain|scene|error" | tail -30; exit 1; }
echo "$out" | grep -q "player: taps bottom button 2 on MainUINode" || fail "the fight page was not opened"
echo "$out" | grep -q "player: the endless list shows layers 3, 2, 1, 0 (current 1)" || fail "the list is not layers 3..0"
echo "$out" | grep -q "player: taps the endless start on EndlessDeepChoosePanel" || fail "the endless start was not tapped"
echo "$out" | grep -qE "player: the endless run on layer 1: 9 skill slots, shop 1, camp 1, medals 1, effects none, first enemy HP [0-9]+" ||
  fail "the endless run's set-up is not layer 1's"
echo "$out" | grep -q "player: taps the give-up on GamePackPanel" || fail "the run was not given up"
echo "$out" | grep -q "player: back on the main page" || fail "the road did not come back to the main page"
[ "$(echo "$out" | grep -c "^scene loaded: MainUIScene")" -eq 2 ] || fail "the run did not come back to the main page"
echo ok
