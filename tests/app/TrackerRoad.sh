#!/usr/bin/env bash
# With the stand-in servers the installation registers at start-up, sends its first batch, and a
# second start on the same folders keeps the id and sends what was queued.
# No pipefail: `echo "$out" | grep -q` closes the pipe at the first match.
set -eu
arpg=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# 65 s of game time: the online-time message of the first minute is queued after the first batch.
first=$("$arpg" --headless --frames 1950 --data-dir "$dir/data" --local-servers "$dir/standin" 2>&1)
echo "$first" | grep -q "standin: served /QZ_Operate_Data/register.json 200"
echo "$first" | grep -q "standin: served /QZ_Operate_Data/all_interface.json 200"
echo "$first" | grep -q "tracker: registered DT100001, sent 1, queued 1, pay logs 0"
grep -q '"InterfaceName":"login"' "$dir/standin/tracker.jsonl"
grep -q '"call":"StartStatistics"' "$dir/standin/publisher-sdk.jsonl"
second=$("$arpg" --headless --frames 60 --data-dir "$dir/data" --local-servers "$dir/standin" 2>&1)
if echo "$second" | grep -q "register.json"; then
    echo "the second start registered again" >&2
    exit 1
fi
echo "$second" | grep -q "tracker: registered DT100001, sent 2, queued 0, pay logs 0"
grep -q '"InterfaceName":"game_time"' "$dir/standin/tracker.jsonl"
echo ok
