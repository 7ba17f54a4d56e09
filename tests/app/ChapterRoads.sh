#!/usr/bin/env bash
# The later chapters are played from the world map by taps: the map is dragged to the chapter's
# button, the chapter is picked and a run starts on its own story map, up to its first fight's
# reward. A chapter the world map does not have is refused.
# No pipefail: `echo "$out" | grep -q` closes the pipe at the first match, and the echo's broken
# pipe is not a failure.
set -eu
arpg=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for chapter in 4 5; do
  out=$("$arpg" --headless --chapter-map --chapter "$chapter" --frames 3600 --seed 1 --data-dir "$dir/$chapter" 2>&1)
  fail() { echo "chapter $chapter: $1"; echo "$out" | grep -E "player:|panel|room|chapter map|arena|error" | tail -30; exit 1; }
  echo "$out" | grep -q "player: drags the world map to chapter $chapter" || fail "the world map was not dragged to the chapter"
  echo "$out" | grep -q "player: taps chapter $chapter on FightingPanel" || fail "the chapter's button was not tapped"
  echo "$out" | grep -q "player: starts a run on chapter $chapter" || fail "the run did not start on the chapter"
  echo "$out" | grep -q "player: taps room (0, 0) on GameMapPanel" || fail "no room was tapped"
  echo "$out" | grep -qE "进入的地图ID为\+${chapter}01[0-9]{2}$" || fail "the fight is not one of the chapter's stages"
  echo "$out" | grep -q "panel shown: OpenBoxPanel" || fail "the first fight's reward was not revealed"
  echo "$out" | grep -q "chapter map: chapter $chapter floor 1, 10 rows" || fail "the run is not on the chapter's map"
  echo "$out" | grep -q "^\[error\]" && fail "an error was logged"
done
if "$arpg" --headless --chapter-map --chapter 6 --data-dir "$dir/6" >/dev/null 2>&1; then
  echo "--chapter 6 was accepted"; exit 1
fi
"$arpg" --help | grep -q -- "--chapter N" || { echo "--help does not name --chapter"; exit 1; }
echo ok
