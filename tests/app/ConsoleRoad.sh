#!/usr/bin/env bash
# A run started from the main page by taps; in its first fight the debug gate is opened as the
# configuration server would, the HUD's debug button shows the developer console, its top
# equipment and clear-at-once are pressed, and the result (a win) leads back to the main page,
# where no unfinished run is offered.
# No pipefail: `echo "$out" | grep -q` closes the pipe at the first match.
set -eu
arpg=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$arpg" --headless --console --frames 900 --seed 1 --data-dir "$dir/data" 2>&1)
fail() { echo "$1"; echo "$out" | grep -E "player:|panel|curtain|scene|error" | grep -v "cannot list" | tail -30; exit 1; }
echo "$out" | grep -q "player: the configuration server's stand-in opens the debug gate" || fail "the gate was not opened"
echo "$out" | grep -q "player: taps room (0, 0) on GameMapPanel" || fail "the first fight was not entered"
echo "$out" | grep -q "player: taps the debug button on BattleGamePanel" || fail "the HUD's debug button was not tapped"
echo "$out" | grep -q "player: the console is shown" || fail "the console did not show"
echo "$out" | grep -qE "player: presses \"获取高级装备\" on the console: [1-9][0-9]* items at level 120" ||
  fail "the top equipment was not given"
echo "$out" | grep -q "player: presses \"直接通关\" on the console" || fail "clear-at-once was not pressed"
echo "$out" | grep -q "player: the result shows the run won" || fail "the result did not show a won run"
[ "$(echo "$out" | grep -c "^scene loaded: MainUIScene")" -eq 2 ] || fail "the run did not come back to the main page"
echo "$out" | grep -q "player: the console road is done: the run was cleared at once" || fail "the console road did not end"
[ "$(echo "$out" | grep -c "panel shown: TipsPanel")" -eq 0 ] || fail "a cleared run is offered for continuing"
echo ok
