#!/usr/bin/env bash
# From the main page the player opens the hero screen, then star-up, player info and the equipment
# operation panel by their buttons, closing each again; then the profession tab, a hero's cell and play.
# No pipefail: `echo "$out" | grep -q` closes the pipe at the first match.
set -eu
arpg=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$arpg" --headless --hero --skip-tutorial --frames 900 --seed 1 --data-dir "$dir/data" 2>&1)
fail() { echo "$1"; echo "$out" | grep -E "player:|panel|scene|error" | tail -20; exit 1; }
echo "$out" | grep -q "player: taps the hero page's button on MainUINode" || fail "the hero page's button was not tapped"
echo "$out" | grep -qE "player: the hero screen shows [1-6] worn pieces, 2 artifact slots, \"[^\"]*[1-9][0-9]*\", values [0-9]+ / [0-9]+ / [0-9]+ / [0-9]+" ||
  fail "the hero screen did not show the worn set, the power and the four values"
echo "$out" | grep -q "player: the star-up panel is open" || fail "the star-up button did not open its panel"
echo "$out" | grep -q "player: the player info panel is open" || fail "the player info button did not open its panel"
echo "$out" | grep -qE "player: the equipment operation panel is open on tab [1-4]" ||
  fail "the operation button did not open the operation panel"
echo "$out" | grep -q "player: taps the profession tab on RolePanelChange" || fail "the profession tab was not tapped"
echo "$out" | grep -qE "player: the profession page shows [1-9][0-9]* heroes, [1-9][0-9]* playable" ||
  fail "the profession page showed no playable hero"
echo "$out" | grep -qE "player: plays hero ([0-9]+); the worn hero is \1, the switch effect shows" ||
  fail "play did not switch to the hero with its effect"
echo "$out" | grep -q "the hero road is done" || fail "the hero road did not end"
echo ok
