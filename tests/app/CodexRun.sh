#!/usr/bin/env bash
# From the main page the player reaches the codex by taps: the hub, the skill codex with a class
# filter and a card's detail at level 2, the prop codex with the curse filter, then the equipment
# codex: the tab with a slot to activate, an item's detail where that slot is activated, the total
# pop-up; each closed again.
# Each screen's count line is printed as the player sees it.
# No pipefail: `echo "$out" | grep -q` closes the pipe at the first match, and the echo's broken
# pipe is not a failure.
set -eu
arpg=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$arpg" --headless --codex --frames 900 --seed 1 --data-dir "$dir/data" 2>&1)
fail() { echo "$1"; echo "$out" | grep -E "player:|panel shown|error" | grep -v "cannot list" | tail -40; exit 1; }
expect() { echo "$out" | grep -qF -- "$1" || fail "missing: $1"; }
# The lines of the road, in order.
road=$(echo "$out" | grep -E "^player: " | sed -E 's/ \(frame [0-9]+\)$//')
want='player: sees the main page: its codex button
player: taps the codex button on the main page
player: sees CardViewSystemPanel: the equipment red point on
player: taps the skill codex on CardViewSystemPanel
player: sees CardBoxroomPanel: 已收集 0/14, 14 cards listed
player: taps the class filter on CardBoxroomPanel
player: sees CardBoxroomPanel: 已收集 0/14, 14 cards listed
player: taps the option "近战" on CardBoxroomPanel
player: sees CardBoxroomPanel: 已收集 0/3, 3 cards listed
player: taps card 1401 on CardBoxroomPanel
player: sees BoxroomCardShowPanel: card 1401 at level 1, not collected
player: taps the level-2 toggle on BoxroomCardShowPanel
player: sees BoxroomCardShowPanel: card 1401 at level 2, not collected
player: taps the close button on BoxroomCardShowPanel
player: sees CardBoxroomPanel: 已收集 0/3, 3 cards listed
player: taps the close button on CardBoxroomPanel
player: sees CardViewSystemPanel: the equipment red point on
player: taps the prop codex on CardViewSystemPanel
player: sees CardViewPropPanel: 已收集 0/11, 11 props listed
player: taps the kind filter on CardViewPropPanel
player: sees CardViewPropPanel: 已收集 0/11, 11 props listed
player: taps the option "诅咒" on CardViewPropPanel
player: sees CardViewPropPanel: 已收集 0/3, 3 props listed
player: taps the close button on CardViewPropPanel
player: sees CardViewSystemPanel: the equipment red point on
player: taps the equipment codex on CardViewSystemPanel
player: sees CardViewEquipPanel: quality 3, 已收集 0/71, 71 items listed, red points on 1
player: taps quality tab 1 on CardViewEquipPanel
player: sees CardViewEquipPanel: quality 1, 已收集 1/11, 11 items listed, red points on none
player: taps equipment 100000 on CardViewEquipPanel
player: sees EquipInfoPanel: equipment 100000, slot states 1 0 0 0, total none
player: taps the dot of slot 1 on EquipInfoPanel
player: sees EquipInfoPanel: equipment 100000, slot states 2 0 0 0, total 攻击+10
player: taps the close button on EquipInfoPanel
player: sees CardViewEquipPanel: quality 1, 已收集 1/11, 11 items listed, red points on none
player: taps the total button on CardViewEquipPanel
player: sees CardViewEquipAddEffectPanel: +0 +10 +0 +0 +0 +0 +0 +0
player: taps the close button on CardViewEquipAddEffectPanel
player: sees CardViewEquipPanel: quality 1, 已收集 1/11, 11 items listed, red points on none
player: taps the close button on CardViewEquipPanel
player: sees CardViewSystemPanel: the equipment red point off
player: taps the close button on CardViewSystemPanel
player: the codex road is done'
[ "$road" = "$want" ] || fail "the road differs: $(diff <(echo "$want") <(echo "$road") || true)"
for panel in CardViewSystemPanel CardBoxroomPanel BoxroomCardShowPanel CardViewPropPanel CardViewEquipPanel \
  EquipInfoPanel CardViewEquipAddEffectPanel; do
  expect "panel shown: $panel"
done
# A panel the road cannot stop on is refused before anything runs.
rc=0
"$arpg" --headless --codex --codex-hold Nowhere --data-dir "$dir/data2" >/dev/null 2>"$dir/err" || rc=$?
[ "$rc" -eq 2 ] && grep -q "bad --codex-hold 'Nowhere'" "$dir/err" || fail "a bad --codex-hold is not refused (rc $rc)"
echo ok
