#!/usr/bin/env bash
# The headless chapter-map road killed with SIGKILL at seeded points of its log (from the run's
# start on), then started again on what the kill left: every relaunch offers the unfinished run,
# continues it, and holds at least the medals the killed process had shown (a taken reward cell is
# never lost).
set -u
arpg=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
RANDOM=6411
kills=${KILLS:-20}
checked=0
for ((k = 0; k < kills; k++)); do
  data="$dir/data$k"
  at=$((60 + RANDOM % 50)) # a line of the log between the run's start and its elite room
  stdbuf -oL -eL "$arpg" --headless --chapter-map --frames 2000 --seed 1 --data-dir "$data" >"$dir/killed" 2>&1 &
  pid=$!
  # The kill point is a line of the log, not a time: a loaded machine only makes the wait longer.
  for ((i = 0; i < 12000; i++)); do # at most two minutes, against a hung start
    [ "$(wc -l <"$dir/killed")" -ge "$at" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  grep -q "^scene loaded: BattleScene" "$dir/killed" || continue # killed before the run began
  grep -q "^ran [0-9]* frames" "$dir/killed" && continue # not killed: ended first
  checked=$((checked + 1))
  shown=$(grep -o "^hud: the medal counter shows [0-9]*" "$dir/killed" | tail -1 | grep -o "[0-9]*$")
  out=$("$arpg" --headless --chapter-map --frames 700 --seed 1 --data-dir "$data" 2>&1)
  fail() { echo "kill $k at line $at: $1"; tail -5 "$dir/killed"; echo "---"; echo "$out" | grep -E "player:|panel|hud|room|error" | tail -20; exit 1; }
  echo "$out" | grep -q "panel shown: TipsPanel" || fail "the unfinished run is not offered"
  echo "$out" | grep -q "player: starts a run" && fail "a new run was started over the saved one"
  echo "$out" | grep -q "^scene loaded: BattleScene" || fail "the run was not continued"
  resumed=$(echo "$out" | grep -o "^hud: the medal counter shows [0-9]*" | head -1 | grep -o "[0-9]*$")
  [ -n "$resumed" ] || fail "the resumed run shows no medal count"
  [ "${resumed:-0}" -ge "${shown:-0}" ] || fail "medals lost: $shown shown before the kill, $resumed after"
done
[ "$checked" -ge $((kills / 2)) ] || { echo "only $checked of $kills kills fell inside the run"; exit 1; }
echo "ok: $checked kills inside the run"
