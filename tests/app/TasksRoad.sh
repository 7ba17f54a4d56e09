#!/usr/bin/env bash
# From the fight page the player opens the daily tasks, reads the first day's list (the every-day
# kinds, then 7, 9, 10, 11, 12), sees the 05:00 reset renew it with five drawn kinds, reads the
# countdown to the next reset, and turns to the achievement page.
# No pipefail: `echo "$out" | grep -q` closes the pipe at the first match.
set -eu
arpg=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$arpg" --headless --tasks --skip-tutorial --clock 2024-03-04T04:59:40 --frames 1500 --seed 1 \
  --data-dir "$dir/data" 2>&1)
fail() { echo "$1"; echo "$out" | grep -E "player:|panel|error" | tail -20; exit 1; }
echo "$out" | grep -q "player: taps the daily tasks on BtnLayer" || fail "the daily tasks were not tapped"
echo "$out" | grep -qE "player: the daily list: ([0-9]+, )*7, 9, 10, 11, 12" || fail "the first day's list is wrong"
echo "$out" | grep -qE "player: the daily reset at 05:00:00 renews the list: ([0-9]+, ){4,}[0-9]+" ||
  fail "the 05:00 reset did not renew the list"
echo "$out" | grep -qE "player: the countdown to the next reset reads 23:59:[0-9]{2}" || fail "the countdown is wrong"
echo "$out" | grep -qE "player: the achievement page lists [1-9][0-9]* achievements" || fail "no achievement listed"
echo "$out" | grep -q "the tasks road is done" || fail "the tasks road did not end"
echo ok
