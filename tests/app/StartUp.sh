#!/usr/bin/env bash
# A first start goes from "LoadingScene" through the start-up steps (the update check and the
# guest log-in answered by the local stand-ins) to "MainUIScene", and reports what it passed.
# No pipefail: `echo "$out" | grep -q` closes the pipe at the first match, and the echo's broken
# pipe is not a failure.
set -eu
arpg=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$arpg" --headless --frames 300 --data-dir "$dir/data" 2>&1)
fail() { echo "$1"; echo "$out" | grep -v "WebTime\|VrelServerArgs" | tail -40; exit 1; }
echo "$out" | grep -q "scene loaded: LoadingScene" || fail "no LoadingScene"
echo "$out" | grep -q "scene loaded: MainUIScene" || fail "the start-up never reached MainUIScene"
for step in 1 2 3 4 5 6; do
  echo "$out" | grep -q "start-up step $step" || fail "step $step was not passed"
done
echo "$out" | grep -q "panels shown: LoadingPanel, InlandLoginPanel" || fail "the panels passed are not reported"
echo "$out" | grep -q "scene MainUIScene holds" || fail "the run did not end in the main scene"
echo "$out" | grep -q "^music: Sound/music_hall" || fail "the main scene's music does not play"
# A player's log carries no noise: the overlay canvas has no UI camera and this build no ad tables,
# and the stand-in servers (started by default) answer the time and the configuration.
for noise in "UICamera 为空" "找不到广告表"; do
  if echo "$out" | grep -qF "$noise"; then fail "the log carries '$noise'"; fi
done
# Missing art is expected: stand-ins, said once at info level; an error line is a real fault.
if echo "$out" | grep -q "^\[error\]"; then fail "a fresh start logs errors"; fi
[ "$(echo "$out" | grep -c "^\[info\] art: [0-9]* pictures have no image file")" -eq 1 ] ||
  fail "the stand-ins in use are not said once"
# The game keeps the allocator's own settings: the system may want its memory back.
if command -v nm >/dev/null && nm -D --undefined-only "$arpg" | grep -qw mallopt; then
  fail "the game changes the allocator's settings"
fi
# With no server answering (no stand-ins), absent time servers are named once each, however often
# the clock asks again, and nothing else is an error.
out=$("$arpg" --headless --frames 300 --data-dir "$dir/alone" --no-local-servers 2>&1)
echo "$out" | grep -q "scene MainUIScene holds" || fail "without servers the run did not end in the main scene"
[ "$(echo "$out" | grep -c "^\[warning\] WebTime:")" -le 2 ] || fail "the time sources are warned of again and again"
if echo "$out" | grep -q "^\[error\]"; then fail "a start without servers logs errors"; fi
echo ok
