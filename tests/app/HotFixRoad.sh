#!/usr/bin/env bash
# The table hot fix played as a player meets it: the local resource server publishes a patch, the
# start-up downloads it behind its progress bar, and the next start reads the patched tables, whose
# new chapter name the main page shows. Without servers the packaged tables are used.
# No pipefail: `echo "$out" | grep -q` closes the pipe at the first match, and the echo's broken
# pipe is not a failure.
set -eu
arpg=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "$1"; echo "$out" | grep -v "WebTime\|VrelServerArgs" | tail -40; exit 1; }
run() { out=$("$arpg" --headless --frames 600 "$@" 2>&1); }

run --data-dir "$dir/data" --local-servers "$dir/srv" --stand-in-update 1
echo "$out" | grep -q "standin: served /Resource_server/resources/1.001.azx 200" || fail "the patch was not downloaded"
echo "$out" | grep -q "the table update's progress bar shows (1 archives)" || fail "no progress bar"
echo "$out" | grep -qx "hotfix: Pass 1.000 -> 1.001 (1 files)" || fail "the first start did not pass the hot fix"
echo "$out" | grep -q "scene loaded: MainUIScene" || fail "the first start never reached MainUIScene"
if echo "$out" | grep -q "^\[error\]"; then fail "the hot fix logs errors"; fi

run --data-dir "$dir/data" --local-servers "$dir/srv" --stand-in-update 1
echo "$out" | grep -qx "hotfix: tables 1.001 from the patch folder" || fail "the second start does not use the patch"
echo "$out" | grep -qx "hotfix: Skip_CloudVersionEqualLocal" || fail "the second start fetched again"
echo "$out" | grep -qx 'main page: chapter "第一章 晨雾森林"' || fail "the main page does not show the patched name"

# More tables than the patch holds: one more version of packaged tables follows it.
run --data-dir "$dir/more" --local-servers "$dir/srv-more" --stand-in-update 3
echo "$out" | grep -qx "hotfix: Pass 1.000 -> 1.002 (3 files)" || fail "three tables were not published"

# Without the flag the server publishes nothing newer; without servers nothing answers.
run --data-dir "$dir/plain" --local-servers "$dir/srv-plain"
echo "$out" | grep -qx "hotfix: Skip_CloudVersionEqualLocal" || fail "a plain start found something newer"
run --data-dir "$dir/alone" --no-local-servers
echo "$out" | grep -qx "hotfix: Skip_CannotGetCloudVersion" || fail "without servers the hot fix did not skip"
echo "$out" | grep -qx 'main page: chapter "第一章 雾林"' || fail "without servers the packaged tables are not in use"
echo ok
