#!/usr/bin/env bash
# A run started from the main page by taps; in its first fight the debug gate is opened as the
# configuration server would, and the developer console gives an equipment chest and a challenge
# chest and clears the run. Back on the main page the hero page's bag lists both; each is used, and
# on its reward list an equipment cell, then an artifact's shards, opens its info panel, which is
# closed back to the list.
# No pipefail: `echo "$out" | grep -q` closes the pipe at the first match.
set -eu
arpg=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$arpg" --headless --chest --frames 1200 --seed 1 --data-dir "$dir/data" 2>&1)
fail() { echo "$1"; echo "$out" | grep -E "player:|panel|curtain|scene|error" | grep -v "cannot list" | tail -30; exit 1; }
echo "$out" | grep -q "player: taps the debug button on BattleGamePanel" || fail "the HUD's debug button was not tapped"
for item in 201 601; do
  echo "$out" | grep -q "player: presses \"获取资源\" on the console for item $item: 1 held" ||
    fail "the console did not give item $item"
  echo "$out" | grep -q "player: taps item $item's cell on ItemPage" || fail "the bag's item $item was not tapped"
done
[ "$(echo "$out" | grep -c "player: taps the detail's use on BackItemShowPanel")" -eq 2 ] || fail "a chest was not used"
echo "$out" | grep -qE "player: the reward list shows [1-9][0-9]* cells: .*equipment" || fail "no equipment was listed"
echo "$out" | grep -q "player: taps the equipment reward cell on ShowRewardPanel" || fail "the equipment cell was not tapped"
echo "$out" | grep -q "panel shown: EquipInfoPanel" || fail "the equipment info panel did not open"
echo "$out" | grep -q "player: the equipment info panel opens over the reward list" || fail "the equipment panel is not over the list"
echo "$out" | grep -q "player: taps the artifact reward cell on ShowRewardPanel" || fail "the artifact cell was not tapped"
echo "$out" | grep -q "panel shown: ArtifactInfoPanel" || fail "the artifact info panel did not open"
echo "$out" | grep -q "player: the artifact info panel opens over the reward list" || fail "the artifact panel is not over the list"
if echo "$out" | grep -q "a lost cell"; then fail "a reward list lost a cell"; fi
[ "$(echo "$out" | grep -c "player: the info panel is closed, back on the reward list")" -eq 2 ] ||
  fail "an info panel did not close back to its list"
echo "$out" | grep -q "player: the chest road is done: 2 reward cells opened their info panels" || fail "the chest road did not end"
echo ok
