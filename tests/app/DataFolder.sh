#!/usr/bin/env bash
# The data folder: none without a home folder, never a stranger's link, one game at a time, and
# the player settings inside it.
# No pipefail: `echo "$out" | grep -q` closes the pipe at the first match, and the echo's broken
# pipe is not a failure.
set -u
arpg=$1
dir=$(mktemp -d)
trap 'chmod -R u+w "$dir"; rm -rf "$dir"' EXIT
fail() { echo "$1"; [ -n "${2:-}" ] && echo "$2"; exit 1; }
run() { "$arpg" --headless --frames 3 "$@" 2>&1; }

# Without HOME (and without --data-dir) the game stops instead of using a shared temporary folder.
mkdir "$dir/tmp"
out=$(env -u HOME -u XDG_DATA_HOME -u ARPG_DATA_DIR TMPDIR="$dir/tmp" "$arpg" --headless --frames 3 2>&1); rc=$?
[ "$rc" -eq 2 ] || fail "exit $rc without HOME" "$out"
echo "$out" | grep -qF "no data folder: HOME is not set" || fail "no clear message without HOME" "$out"
[ -z "$(ls -A "$dir/tmp")" ] || fail "a folder was made in the temporary folder without HOME" "$(ls -la "$dir/tmp")"

# A link planted by another user is not followed.
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
  mkdir "$dir/elsewhere"
  ln -s "$dir/elsewhere" "$dir/planted" && chown -h nobody "$dir/planted"
  out=$(run --data-dir "$dir/planted"); rc=$?
  [ "$rc" -eq 2 ] || fail "exit $rc on another user's link" "$out"
  echo "$out" | grep -qF "it is a link owned by another user" || fail "no reason for the link" "$out"
  [ -z "$(ls -A "$dir/elsewhere")" ] || fail "wrote through another user's link"
fi
# One's own link is fine.
mkdir "$dir/mine" && ln -s "$dir/mine" "$dir/mylink"
run --data-dir "$dir/mylink" >/dev/null || fail "refused a link of this user"

# A second game on a folder in use is refused; a lock file left by a killed game is not in the way.
mkdir -p "$dir/busy"
out=$(flock "$dir/busy/arpg.lock" "$arpg" --headless --frames 3 --data-dir "$dir/busy" 2>&1); rc=$?
[ "$rc" -eq 2 ] || fail "exit $rc on a folder in use" "$out"
echo "$out" | grep -qF "cannot use the data folder '$dir/busy': another running game uses it" || fail "no reason for the refusal" "$out"
[ ! -e "$dir/busy/DC" ] || fail "the refused game touched the save"
out=$(run --data-dir "$dir/busy") || fail "a left lock file blocked the start" "$out"

# The settings live in the folder: a fresh folder starts from them afresh, whatever lay beside it.
run --data-dir "$dir/a" >/dev/null && out=$(run --data-dir "$dir/a")
echo "$out" | grep -qF "launch 2 on this data folder" || fail "the settings did not survive a restart" "$out"
[ -f "$dir/a/player.settings" ] || fail "no settings file in the data folder"
rm -rf "$dir/a"
out=$(run --data-dir "$dir/a")
echo "$out" | grep -qF "launch 1 on this data folder" || fail "a fresh folder read old settings" "$out"
# An old file beside the folder is taken in once.
printf '{"launches": {"int": 5}}' > "$dir/b.settings"
out=$(run --data-dir "$dir/b")
echo "$out" | grep -qF "launch 6 on this data folder" || fail "the old settings file was not read" "$out"
[ ! -e "$dir/b.settings" ] || fail "the old settings file is still beside the folder"
# Under a parent that cannot be written the settings are saved all the same.
mkdir -p "$dir/ro/data" && chmod a-w "$dir/ro"
run --data-dir "$dir/ro/data" >/dev/null && out=$(run --data-dir "$dir/ro/data")
echo "$out" | grep -qF "launch 2 on this data folder" || fail "no settings saved under a read-only parent" "$out"
echo ok
