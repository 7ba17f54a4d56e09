#!/usr/bin/env bash
# On the main page the player reads the top bar (level, experience, coins, diamonds) and the bottom
# badges, opens the level explanation and the add-power pop-up and closes them, then taps the
# add-coin button and the diamond counter, which lead to the chest page (or sell nothing).
# No pipefail: `echo "$out" | grep -q` closes the pipe at the first match.
set -eu
arpg=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$arpg" --headless --top-bar --frames 900 --seed 1 --data-dir "$dir/data" 2>&1)
fail() { echo "$1"; echo "$out" | grep -E "player:|panel|scene|error" | tail -20; exit 1; }
echo "$out" | grep -qE "player: the top bar shows level [0-9]+, experience [0-9]+/[0-9]+, coins [0-9.A-Za-z]+, diamonds [0-9]+; bottom badges: chest (red|none), hero (red|new|none|[0-9]+), fight none, building (red|none), codex (red|none)" ||
  fail "the top bar or the bottom badges did not show"
echo "$out" | grep -q "player: taps the level button on MainUIButtonNode" || fail "the level button was not tapped"
echo "$out" | grep -q "player: the level explanation is open" || fail "the level button did not open its explanation"
echo "$out" | grep -q "player: taps the add-power button on MainUIButtonNode" || fail "the add-power button was not tapped"
echo "$out" | grep -q "player: the add-power pop-up is open" || fail "the add-power button did not open its pop-up"
echo "$out" | grep -q "player: taps the add-coin button on MainUIButtonNode" || fail "the add-coin button was not tapped"
echo "$out" | grep -q "player: the add-coin button shows the chest page" || fail "the add-coin button did not show the chest page"
echo "$out" | grep -qE "player: the diamond counter (shows the chest page|sells nothing on this channel)" ||
  fail "the diamond counter did not answer"
echo "$out" | grep -q "the top bar road is done" || fail "the top bar road did not end"
echo ok
