#!/usr/bin/env bash
# Bad steps and unusable data folders end the run with exit code 2 and a message, and nothing is
# written anywhere else (the home folder stands in for a real player's).
# No pipefail: `echo "$out" | grep -q` closes the pipe at the first match, and the echo's broken
# pipe is not a failure.
set -u
arpg=$1
dir=$(mktemp -d)
trap 'chmod -R u+w "$dir"; rm -rf "$dir"' EXIT
export HOME="$dir/home"
unset XDG_DATA_HOME ARPG_DATA_DIR
mkdir -p "$HOME"

expect_refused() { # expected-message args...
  local want=$1; shift
  local out rc
  out=$("$arpg" --headless --frames 5 "$@" 2>&1); rc=$?
  if [ "$rc" -ne 2 ]; then echo "exit $rc for: $*"; echo "$out"; exit 1; fi
  if ! echo "$out" | grep -qF -- "$want"; then echo "no '$want' for: $*"; echo "$out"; exit 1; fi
}

for dt in nan -nan inf -inf 1e30 0 -0.5 0.00001 2 abc ""; do
  expect_refused "bad --dt" --dt "$dt" --data-dir "$dir/data"
done

expect_refused "bad --scene 'Nowhere'" --scene Nowhere --data-dir "$dir/data"

touch "$dir/file"
mkdir "$dir/locked" && chmod a-w "$dir/locked"
expect_refused "cannot use the data folder '': the path is empty" --data-dir ""
expect_refused "cannot use the data folder '$dir/file/data'" --data-dir "$dir/file/data"
expect_refused "cannot use the data folder '$dir/file'" --data-dir "$dir/file"
if [ "$(id -u)" -ne 0 ]; then
  expect_refused "cannot use the data folder '$dir/locked'" --data-dir "$dir/locked"
fi
# An unusable default folder is refused too, and never replaced by another one.
ARPG_DATA_DIR="$dir/file/x" expect_refused "cannot use the data folder '$dir/file/x'"

if [ -n "$(ls -A "$HOME")" ]; then echo "wrote into the home folder:"; find "$HOME"; exit 1; fi
if [ -e "$dir/data" ]; then echo "a refused run made its data folder"; exit 1; fi

# A sensible step still runs.
"$arpg" --headless --frames 5 --dt 0.05 --data-dir "$dir/ok" >/dev/null 2>&1 || { echo "--dt 0.05 refused"; exit 1; }
# The battle room entered directly plays a stage and reports its units and what happened.
"$arpg" --headless --scene BattleScene --stage 0 --data-dir "$dir/stage0" >/dev/null 2>&1 && { echo "--stage 0 accepted"; exit 1; }
out=$("$arpg" --headless --scene BattleScene --stage 10101 --frames 900 --data-dir "$dir/room" 2>&1) || { echo "battle room run failed"; echo "$out"; exit 1; }
for want in "scene loaded: BattleScene" "unit: hero" "battle: wave 1 of 1" "battle: enemy 10101 killed" "arena: stage 10101, map 1001" "battle: 3 of 3 enemies killed, room passed yes"; do
  echo "$out" | grep -qF -- "$want" || { echo "no '$want' in the battle room report"; echo "$out" | tail -20; exit 1; }
done
[ "$(echo "$out" | grep -c "^battle: room passed")" -eq 1 ] || { echo "the room did not pass exactly once"; exit 1; }
# The map editor entered headless paints its demo map, saves it under the data folder and loads it back.
out=$("$arpg" --headless --scene MapEditor --frames 3 --data-dir "$dir/editor" 2>&1) || { echo "map editor run failed"; echo "$out"; exit 1; }
for want in "scene loaded: MapEditor" "saved $dir/editor/Map/EditorDemo.json and loaded it back" "108 tiles, 8 obstacles" "group 1: 3 markers, group 2: 2 markers"; do
  echo "$out" | grep -qF -- "$want" || { echo "no '$want' in the map editor report"; echo "$out" | tail -20; exit 1; }
done
[ -f "$dir/editor/Map/IDmap.txt" ] || { echo "the map editor wrote no IDmap.txt"; exit 1; }
echo ok
