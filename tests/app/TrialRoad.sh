#!/usr/bin/env bash
# From the main page the player opens the profession tab, a hero other than the worn one and its try,
# takes the offer's free trial, fights the trial after the run-start show, and is back after its OK.
# No pipefail: `echo "$out" | grep -q` closes the pipe at the first match.
set -eu
arpg=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$arpg" --headless --trial --frames 2400 --seed 1 --data-dir "$dir/data" 2>&1)
fail() { echo "$1"; echo "$out" | grep -E "player:|panel|scene|error" | tail -20; exit 1; }
echo "$out" | grep -q "player: taps the hero page's button on MainUINode" || fail "the hero page's button was not tapped"
echo "$out" | grep -q "player: taps the profession tab on RolePanelChange" || fail "the profession tab was not tapped"
worn=$(echo "$out" | sed -n 's/.*player: the profession page shows .* the worn hero is \([0-9]*\).*/\1/p' | head -1)
tried=$(echo "$out" | sed -n 's/.*player: taps hero \([0-9]*\) on JobPage.*/\1/p' | head -1)
[ -n "$tried" ] && [ "$tried" != "$worn" ] || fail "no hero other than the worn one ($worn) was tapped"
echo "$out" | grep -q "player: taps the pop-up's try on JobPage" || fail "the pop-up's try was not tapped"
echo "$out" | grep -q "player: the trial offer of hero $tried is open" || fail "the try did not open the hero's offer"
echo "$out" | grep -q "player: taps the free trial on ProfessionTryUsePanel" || fail "the free trial was not tapped"
echo "$out" | grep -q "player: the battle scene is on" || fail "the battle scene did not open"
echo "$out" | grep -q "player: the run-start show deals the trial set" || fail "the run-start show did not come"
echo "$out" | grep -qE "player: the trial fight is on against [1-9][0-9]* enemies" || fail "the trial fight did not start"
echo "$out" | grep -q "player: taps the trial result's OK on TryOutOverPanel" || fail "the trial did not end on its result"
echo "$out" | grep -q "player: back on the main page" || fail "the main page did not come back"
echo "$out" | grep -q "player: the trial road is done" || fail "the trial road did not end"
echo ok
