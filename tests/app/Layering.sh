#!/usr/bin/env bash
# Dependencies point down: the engine includes nothing of the framework, the game or the app; the
# framework nothing of the game or the app; the game nothing of the app. Every target sees the
# repository root, so a header-only upward include would build: this check is what refuses it.
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root" || exit 2
game='ui|player|battle|map|run|heroes|equipment|meta|services|shop'
status=0
check() { # folder forbidden-prefix-regex
  local hits
  [ -d "$1" ] || return 0
  hits=$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($2)/" "$1")
  if [ -n "$hits" ]; then
    echo "upward includes from $1/:"
    echo "$hits"
    status=1
  fi
}
check engine "framework|app|$game"
check framework "app|$game"
for d in ${game//|/ }; do check "$d" app; done
[ $status -eq 0 ] && echo "layering: no upward include"
exit $status
