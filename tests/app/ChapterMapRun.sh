#!/usr/bin/env bash
# A run started from the main page is played headless by taps on its chapter map: a fight room, its
# reward, the shop left again, the box opened for free and its rewards taken one by one, an event
# room played through its dialog (typing skipped, a choice taken, the end screen left and its
# outcome revealed), each room passed once and the map moved on after each, up to the
# next fight; then the app starts again and the unfinished run is continued.
# No pipefail: `echo "$out" | grep -q` closes the pipe at the first match, and the echo's broken
# pipe is not a failure.
set -eu
arpg=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$arpg" --headless --chapter-map --frames 2000 --seed 1 --data-dir "$dir/data" 2>&1)
fail() { echo "$1"; echo "$out" | grep -E "player:|panel|curtain|room|chapter map|scene|error" | tail -40; exit 1; }
echo "$out" | grep -q "player: starts a run on chapter 1" || fail "the run is not started from the main page"
echo "$out" | grep -q "player: taps chapter 1 on FightingPanel" || fail "chapter 1 was not picked on the fight page"
echo "$out" | grep -q "player: taps the start on FightingPanel" || fail "the fight page's start was not tapped"
echo "$out" | grep -q "scene loaded: BattleScene" || fail "the run did not load the battle scene"
echo "$out" | grep -q "panel shown: GameMapPanel" || fail "the run does not start on its map"
echo "$out" | grep -q "panel shown: StartFightingShowPanel" || fail "the run-start show did not come"
echo "$out" | grep -q "player: taps room (0, 0) on GameMapPanel" || fail "no room was tapped"
[ "$(echo "$out" | grep -c "player: taps room (0, 0)")" -eq 1 ] || fail "the first room is tapped once"
echo "$out" | grep -q "curtain closes" || fail "the fight's arena did not load behind the curtain"
echo "$out" | grep -q "curtain open" || fail "the curtain did not open on the fight"
echo "$out" | grep -q "panel shown: OpenBoxPanel" || fail "the fight's reward was not revealed"
# The first fight's medal cell flies its medals to the HUD's counter, which shows them as they land
# (the road has tapped on into the shop by then), not only when the next fight starts.
echo "$out" | sed -n "/panel shown: OpenBoxPanel/,/player: taps the shop's way out/p" | grep -q "^hud: the medal counter shows [1-9]" || fail "the HUD's medal counter did not rise after the reward"
echo "$out" | grep -q "player: taps room (1, 0) on GameMapPanel" || fail "the map did not open the next row"
echo "$out" | grep -q "panel shown: ShopRoomPanel" || fail "the shop room did not open"
echo "$out" | grep -q "panel shown: TreasureBoxPanel" || fail "the box room did not open"
echo "$out" | grep -q "player: taps the free box on TreasureBoxPanel" || fail "the box was not opened"
echo "$out" | grep -q "player: taps room (3, 0) on GameMapPanel" || fail "the event room was not tapped"
echo "$out" | grep -q "panel shown: EventCommonPanel" || fail "the event room did not open its dialog"
echo "$out" | grep -q "player: taps the typing skip on EventCommonPanel" || fail "the event's typing was not skipped"
echo "$out" | grep -qE "player: taps choice [0-9]+ of event [0-9]+ on EventCommonPanel" || fail "no event choice was taken"
echo "$out" | grep -q "player: taps the event's leave on EventCommonPanel" || fail "the event's end screen was not left"
echo "$out" | grep -v "^hud:" | grep -A3 "player: taps the event's leave" | grep -q "player: taps reward" || fail "the event's outcome was not revealed"
[ "$(echo "$out" | grep -c "^battle: room passed")" -eq 4 ] || fail "four rooms are passed, each once"
echo "$out" | grep -q "chapter map: chapter 1 floor 1, 8 rows, room (4, 0) elite" || fail "the map did not move on to the elite room"

# The app closed inside the elite fight: the next start offers to continue, and continuing enters
# the same fight again behind the curtain, without a tap on the map.
out=$("$arpg" --headless --chapter-map --frames 700 --seed 1 --data-dir "$dir/data" 2>&1)
echo "$out" | grep -q "panel shown: TipsPanel" || fail "the unfinished run is not offered"
echo "$out" | grep -q "player: taps \"通用文本_按钮_确定\" on TipsPanel" || fail "the run was not continued"
echo "$out" | grep -q "player: starts a run" && fail "a new run was started over the saved one"
echo "$out" | grep -q "player: taps room" && fail "the saved room was not taken up by itself"
echo "$out" | grep -qE "^arena: stage [1-9][0-9]*, map" || fail "the saved fight did not load its arena"
echo "$out" | grep -q "chapter map: chapter 1 floor 1, 8 rows, room (4, 0) elite" || fail "the resumed run is not in the elite room"

# A whole run on a new save: past the elite fight (the hero walked to an enemy it cannot reach), the
# camp's rest, the boss room, the won result, and back through the curtain to the main page.
out=$("$arpg" --headless --chapter-map --frames 8600 --seed 1 --data-dir "$dir/whole" 2>&1)
echo "$out" | grep -q "player: walks the hero towards an enemy out of reach" || fail "the hero was never walked"
echo "$out" | grep -q "player: taps the camp's rest on CampPanel" || fail "the camp's rest was not taken"
echo "$out" | grep -q "panel shown: GameOverPanel" || fail "the run did not end on its result"
echo "$out" | grep -q "player: taps the result's way back on GameOverPanel" || fail "the result was not left"
[ "$(echo "$out" | grep -c "^scene loaded: MainUIScene")" -eq 2 ] || fail "the run did not come back to the main page"
echo "$out" | grep -q "music: Sound/music_hall" || fail "the main page's music does not play after the run"
echo "$out" | grep -q "panel shown: TipsPanel" && fail "a finished run is offered for continuing"
echo ok
