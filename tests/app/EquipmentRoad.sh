#!/usr/bin/env bash
# From the main page the player taps the hero page's button and reaches the equipment page.
# No pipefail: `echo "$out" | grep -q` closes the pipe at the first match.
set -eu
arpg=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$arpg" --headless --equipment --frames 500 --seed 1 --data-dir "$dir/data" 2>&1)
fail() { echo "$1"; echo "$out" | grep -E "player:|panel|scene|error" | tail -20; exit 1; }
echo "$out" | grep -q "player: taps the hero page's button on MainUINode" || fail "the hero page's button was not tapped"
echo "$out" | grep -qE "player: the equipment page shows [1-9][0-9]* sections under [1-9][0-9]* dividers" ||
  fail "the equipment page did not show its sections"
echo "$out" | grep -q "the equipment road is done" || fail "the equipment road did not end"
echo ok
