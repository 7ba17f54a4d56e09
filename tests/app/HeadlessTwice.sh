#!/usr/bin/env bash
# The game starts headless on a fresh data folder, then again on the folder it left.
# No pipefail: `echo "$out" | grep -q` closes the pipe at the first match, and the echo's broken
# pipe is not a failure.
set -eu
arpg=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
first=$("$arpg" --headless --frames 60 --data-dir "$dir/data" 2>&1)
echo "$first" | grep -q "framework: started yes, start 1 of this save, first launch yes"
echo "$first" | grep -q "profile: account level 1"
# A new player owns and wears the first weapon; the next start makes no second one.
echo "$first" | grep -q "equipment: 1 owned, worn |100000_绿_1|0|0|0|0|0"
second=$("$arpg" --headless --frames 60 --data-dir "$dir/data" 2>&1)
echo "$second" | grep -q "framework: started yes, start 2 of this save, first launch no"
echo "$second" | grep -q "launch 2 on this data folder"
echo "$second" | grep -q "profile: account level 1"
echo "$second" | grep -q "equipment: 1 owned, worn |100000_绿_1|0|0|0|0|0"
echo ok
