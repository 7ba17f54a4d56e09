#!/usr/bin/env bash
# The window writes its last frame as a PNG that shows the scene: offscreen, and under a virtual X
# display when one can be started.
set -uo pipefail
arpg=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

check_shot() { # label png
  local label=$1 png=$2
  [ -s "$png" ] || { echo "$label: no screenshot written"; exit 1; }
  local size colours
  size=$(identify -format '%wx%h' "$png" 2>/dev/null) || { echo "$label: not a readable PNG"; exit 1; }
  # portrait, and more than a cleared background: the panels and their texts stand out
  local w=${size%x*} h=${size#*x}
  [ "$h" -gt "$w" ] || { echo "$label: not portrait ($size)"; exit 1; }
  colours=$(identify -format '%k' "$png")
  [ "$colours" -gt 8 ] || { echo "$label: only $colours colours, the scene is not drawn"; exit 1; }
}

SDL_VIDEODRIVER=offscreen "$arpg" --window --screenshot "$dir/off.png" --frames 30 --data-dir "$dir/data1" \
  >"$dir/off.log" 2>&1 || { echo "offscreen run failed"; cat "$dir/off.log"; exit 1; }
check_shot offscreen "$dir/off.png"

# The start-up screen while the update stand-in downloads (the loading bar), and the main page once
# the start-up has passed (~130 frames).
SDL_VIDEODRIVER=offscreen "$arpg" --window --stand-in-update 400 --screenshot "$dir/loading.png" --frames 60 \
  --data-dir "$dir/data4" >"$dir/loading.log" 2>&1 || { echo "loading bar run failed"; cat "$dir/loading.log"; exit 1; }
check_shot "loading bar" "$dir/loading.png"
grep -q "start-up step 2" "$dir/loading.log" || { echo "the window never reached the update step"; exit 1; }
SDL_VIDEODRIVER=offscreen "$arpg" --window --screenshot "$dir/main.png" --frames 300 --data-dir "$dir/data3" \
  >"$dir/main.log" 2>&1 || { echo "main page run failed"; cat "$dir/main.log"; exit 1; }
check_shot "main page" "$dir/main.png"
grep -q "scene loaded: MainUIScene" "$dir/main.log" || { echo "the window never reached the main page"; exit 1; }
# The battle room: the floor, the hero and the monsters under the HUD.
SDL_VIDEODRIVER=offscreen "$arpg" --window --scene BattleScene --screenshot "$dir/room.png" --frames 60 \
  --data-dir "$dir/data5" >"$dir/room.log" 2>&1 || { echo "battle room run failed"; cat "$dir/room.log"; exit 1; }
check_shot "battle room" "$dir/room.png"
grep -q "scene loaded: BattleScene" "$dir/room.log" || { echo "the window never entered the battle room"; exit 1; }
# The player's road in the window: each new screen is pictured as it comes.
SDL_VIDEODRIVER=offscreen "$arpg" --window --chapter-map --shots "$dir/road" --frames 900 --data-dir "$dir/data6" \
  >"$dir/road.log" 2>&1 || { echo "window road run failed"; cat "$dir/road.log"; exit 1; }
# A fresh start in the window logs no error either: missing art is drawn as stand-ins.
for log in main road; do
  if grep -q "^\[error\]" "$dir/$log.log"; then
    echo "the $log run logs errors"; grep "^\[error\]" "$dir/$log.log" | head; exit 1
  fi
done
for screen in MainUIScene BattleScene GameMapPanel; do
  shot=$(ls "$dir/road/"*-"$screen".png 2>/dev/null | head -n 1)
  [ -n "$shot" ] || { echo "the window road pictured no $screen"; ls "$dir/road"; exit 1; }
  check_shot "$screen" "$shot"
done

if [ -n "${ARPG_SHOTS_DIR:-}" ]; then
  cp "$dir/loading.png" "$ARPG_SHOTS_DIR/loading.png"; cp "$dir/main.png" "$ARPG_SHOTS_DIR/main.png"
  cp "$dir/room.png" "$ARPG_SHOTS_DIR/room.png"
fi

if command -v xvfb-run >/dev/null; then
  env -u SDL_VIDEODRIVER xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$arpg" --window --screenshot "$dir/x.png" --frames 30 --data-dir "$dir/data2" >"$dir/x.log" 2>&1 ||
    { echo "run under Xvfb failed"; cat "$dir/x.log"; exit 1; }
  check_shot xvfb "$dir/x.png"
  if grep -q "^\[error\]" "$dir/x.log"; then echo "the run under Xvfb logs errors"; grep "^\[error\]" "$dir/x.log" | head; exit 1; fi
fi
echo ok
