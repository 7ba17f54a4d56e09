#!/usr/bin/env bash
# With the stand-in servers the start-up gets trusted time and the configuration, and the settings
# page shows the configuration server's notice; a later start on the same data folder without them
# shows the notice kept in the save. Without them and without a save nothing answers.
# No pipefail: `echo "$out" | grep -q` closes the pipe at the first match.
set -eu
arpg=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
notice=$(python3 -c 'import json,sys; print(next(k["value"] for k in json.load(open(sys.argv[1]))["keys"] if k["key"] == "Settings Notice"))' \
  "$root/standin/data/config.json")
run() { "$arpg" --headless --frames 900 --seed 1 --data-dir "$dir/data" --settings "$@" 2>&1; }
fail() { echo "$1"; echo "$out" | grep -E "player:|settings:|standin:|trusted|warning|error" | tail -20; exit 1; }

out=$(run --local-servers "$dir/srv")
echo "$out" | grep -qF "settings: notice \"$notice\"" || fail "the settings page does not show the server's notice"
echo "$out" | grep -q "^standin: served /ts.php 200$" || fail "the time stand-in was not asked"
echo "$out" | grep -q "^standin: served /Game_server_tv_qmk/getGameChannelKeyData.json 200$" ||
  fail "the configuration stand-in was not asked"
echo "$out" | grep -q "^trusted time: available$" || fail "no trusted time with the stand-ins"
[ -d "$dir/srv" ] || fail "the stand-ins' folder was not made"
if echo "$out" | grep -q "^\[error\]"; then fail "a start with the stand-ins logs errors"; fi

out=$(run --no-local-servers)
echo "$out" | grep -qF "settings: notice \"$notice\"" || fail "the kept notice is not shown without the servers"
if echo "$out" | grep -q "^standin:"; then fail "a stand-in answered with --no-local-servers"; fi
echo "$out" | grep -q "^trusted time: not available$" || fail "trusted time without any time server"

# By default the game starts them itself, in the data folder.
out=$("$arpg" --headless --frames 300 --data-dir "$dir/fresh" 2>&1)
echo "$out" | grep -q "^trusted time: available$" || fail "the game did not start the stand-ins by default"
[ -d "$dir/fresh/standin" ] || fail "the default stand-ins' folder is not inside the data folder"
out=$("$arpg" --headless --frames 10 --data-dir "$dir/both" --no-local-servers --local-servers "$dir/x" 2>&1) &&
  fail "both options were taken"
echo "$out" | grep -q "not both" || fail "both options: no clear message"
"$arpg" --help | grep -q -- "--local-servers DIR" || fail "--help does not name --local-servers"
"$arpg" --help | grep -q -- "--no-local-servers" || fail "--help does not name --no-local-servers"
echo ok
