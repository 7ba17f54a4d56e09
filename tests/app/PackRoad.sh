#!/usr/bin/env bash
# A run started from the main page by taps; in its first fight the player opens the HUD's pack,
# looks at its four pages, and gives the run up from the settings page: through the curtain back to
# the main page, where no unfinished run is offered.
# No pipefail: `echo "$out" | grep -q` closes the pipe at the first match.
set -eu
arpg=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$arpg" --headless --pack --frames 900 --seed 1 --data-dir "$dir/data" 2>&1)
fail() { echo "$1"; echo "$out" | grep -E "player:|panel|curtain|scene|error" | tail -30; exit 1; }
echo "$out" | grep -q "player: starts a run on chapter 1" || fail "the run is not started from the main page"
echo "$out" | grep -q "player: taps room (0, 0) on GameMapPanel" || fail "the first fight was not entered"
echo "$out" | grep -q "player: taps the pack button on BattleGamePanel" || fail "the HUD's pack button was not tapped"
echo "$out" | grep -q "panel shown: GamePackPanel" || fail "the pack did not open"
for page in 0 1 2 3; do
  echo "$out" | grep -q "player: the pack shows page $page" || fail "the pack's page $page was not shown"
done
echo "$out" | grep -q "player: taps the give-up on GamePackPanel" || fail "the settings page's give-up was not tapped"
echo "$out" | grep -q "player: taps \"通用文本_按钮_确定\" on TipsPanel" || fail "the give-up was not confirmed"
echo "$out" | sed -n '/taps the give-up/,$p' | grep -q "curtain closes" || fail "the way out is not through the curtain"
[ "$(echo "$out" | grep -c "^scene loaded: MainUIScene")" -eq 2 ] || fail "the run did not come back to the main page"
echo "$out" | grep -q "the pack road is done: the run was given up" || fail "the pack road did not end"
[ "$(echo "$out" | grep -c "panel shown: TipsPanel")" -eq 1 ] || fail "a given-up run is offered for continuing"
echo ok
