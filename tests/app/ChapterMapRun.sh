#!/usr/bin/env bash
# A run started on the chapter map is played headless by taps: a fight room, its reward, the shop
# left again, the box opened for free and its rewards taken one by one, an event room whose dialog
# passes it, each room passed once and the map moved on after each, up to the next fight.
set -euo pipefail
arpg=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$arpg" --headless --scene BattleScene --chapter-map --frames 1700 --seed 1 --data-dir "$dir/data" 2>&1)
fail() { echo "$1"; echo "$out" | grep -E "player:|panel|curtain|room|chapter map|error" | tail -40; exit 1; }
echo "$out" | grep -q "panel shown: GameMapPanel (frame 1)" || fail "the run does not start on its map"
echo "$out" | grep -q "player: taps room (0, 0) on GameMapPanel" || fail "no room was tapped"
echo "$out" | grep -q "curtain closes" || fail "the fight's arena did not load behind the curtain"
echo "$out" | grep -q "curtain open" || fail "the curtain did not open on the fight"
echo "$out" | grep -q "panel shown: OpenBoxPanel" || fail "the fight's reward was not revealed"
echo "$out" | grep -q "player: taps room (1, 0) on GameMapPanel" || fail "the map did not open the next row"
echo "$out" | grep -q "panel shown: ShopRoomPanel" || fail "the shop room did not open"
echo "$out" | grep -q "panel shown: TreasureBoxPanel" || fail "the box room did not open"
echo "$out" | grep -q "player: taps the free box on TreasureBoxPanel" || fail "the box was not opened"
echo "$out" | grep -q "player: taps room (3, 0) on GameMapPanel" || fail "the event room was not tapped"
echo "$out" | grep -q "panel shown: EventCommonPanel" || fail "the event room did not open its dialog"
[ "$(echo "$out" | grep -c "^battle: room passed")" -eq 4 ] || fail "four rooms are passed, each once"
echo "$out" | grep -q "chapter map: chapter 1 floor 1, 8 rows, room (4, 0) elite" || fail "the map did not move on to the elite room"
echo ok
