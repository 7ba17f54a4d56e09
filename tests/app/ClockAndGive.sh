#!/usr/bin/env bash
# A set clock: the stand-in time server answers from it, so trusted time is known from its first
# answer on the given day and follows the frames; without any time server it stays unknown. Items
# asked for are granted on the first main-page frame. Bad values start nothing.
# No pipefail: `echo "$out" | grep -q` closes the pipe at the first match.
set -u
arpg=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "$1"; echo "$out" | grep -E "trusted|clock|give|error|warning" | tail -20; exit 1; }

# 300 frames of 1/30 s: ten seconds later on the device and on the trusted clock.
out=$("$arpg" --headless --frames 300 --clock 2024-03-04T04:59:40+08:00 --data-dir "$dir/clock" 2>&1) || fail "the run failed"
echo "$out" | grep -q "^trusted time: from frame 2, 2024-03-04 04:59:40 +08:00$" || fail "no trusted time from the first answer"
echo "$out" | grep -q "^clock: device 2024-03-04 04:59:50 +08:00, trusted 2024-03-04 04:59:50 +08:00$" ||
  fail "the clocks did not follow the frames"
echo "$out" | grep -q "CST=2024-03-04" || fail "the day counters did not see the given day"
# The zone is +00:00 unless given: the same local time, eight hours later in UTC.
out=$("$arpg" --headless --frames 3 --clock 2024-03-04T23:59:59 --data-dir "$dir/utc" 2>&1) || fail "the run failed"
echo "$out" | grep -q "^trusted time: from frame 2, 2024-03-04 23:59:59 +00:00$" || fail "no trusted time in zone +00:00"
out=$("$arpg" --headless --frames 60 --clock 2024-03-04T04:59:40+08:00 --no-local-servers --data-dir "$dir/none" 2>&1) ||
  fail "the run failed"
echo "$out" | grep -q "^trusted time: not available$" || fail "trusted time without a time server"
echo "$out" | grep -q "^clock: device 2024-03-04 04:59:42 +08:00, trusted unknown$" || fail "the device clock did not move"

out=$("$arpg" --headless --frames 400 --give 5:2000,401:12 --data-dir "$dir/give" 2>&1) || fail "the run failed"
main=$(echo "$out" | sed -n 's/^scene loaded: MainUIScene .*frame \([0-9]*\))$/\1/p' | head -1)
[ -n "$main" ] || fail "the main page never showed"
echo "$out" | grep -q "^give: 2000 of item 5 (Diamond), now 2000 held (frame [0-9]*)$" || fail "no diamonds given"
echo "$out" | grep -q "^give: 12 of item 401 (ChestKey), now 12 held (frame [0-9]*)$" || fail "no keys given"
[ "$(echo "$out" | grep -c "^give:")" -eq 2 ] || fail "the items were given more than once"

for bad in "--clock 2024-02-30T00:00:00" "--clock 2024-03-04T04:59:40+15:00" "--clock tomorrow" \
           "--give 5" "--give 7777:1" "--give 5:0" "--give 5:1,"; do
  # shellcheck disable=SC2086
  out=$("$arpg" --headless --frames 5 $bad --data-dir "$dir/bad" 2>&1); rc=$?
  [ "$rc" -eq 2 ] || fail "exit $rc for $bad"
  echo "$out" | grep -q "^bad ${bad%% *} '" || fail "no clear message for $bad"
  [ -e "$dir/bad" ] && fail "a refused run started: $bad"
done
echo ok
