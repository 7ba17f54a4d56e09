#!/usr/bin/env bash
# From the main page the player opens the hero screen, taps its first artifact slot, looks at the
# artifact screen's info page and switches to its upgrade page.
# No pipefail: `echo "$out" | grep -q` closes the pipe at the first match.
set -eu
arpg=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$arpg" --headless --artifact --skip-tutorial --frames 900 --seed 1 --data-dir "$dir/data" 2>&1)
fail() { echo "$1"; echo "$out" | grep -E "player:|panel|scene|error" | tail -20; exit 1; }
echo "$out" | grep -q "player: taps the hero page's button on MainUINode" || fail "the hero page's button was not tapped"
echo "$out" | grep -q "player: taps the first artifact slot on RolePanel" || fail "the artifact slot was not tapped"
echo "$out" | grep -qE "player: the artifact screen shows its info page: totals \+[0-9]+ / \+[0-9]+ / \+[0-9]+ / \+[0-9]+, [0-2] of 2 slots filled, 8 artifacts listed" ||
  fail "the artifact screen did not show its info page"
echo "$out" | grep -q "player: taps the upgrade tab on ArtifactPanel" || fail "the upgrade tab was not tapped"
echo "$out" | grep -qE "player: the artifact screen shows its upgrade page for \"[^\"]+\"" ||
  fail "the upgrade page did not show"
echo "$out" | grep -q "the artifact road is done" || fail "the artifact road did not end"
echo ok
