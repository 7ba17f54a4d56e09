#!/usr/bin/env bash
# Dependencies point down: the engine includes nothing of the framework, the game or the app; the
# framework nothing of the game or the app; the game nothing of the app. The stand-in servers
# (standin/) include only the engine, and only the app and the tests include them. Inside the game every include
# follows the order written in docs/ARCHITECTURE.md ("The game's layer order"). Every target sees the
# repository root, so a header-only upward include would build: this check is what refuses it.
#
# The game's includes that break the order today are listed, one "from-file -> included-file" a line,
# in layering-known.txt next to this script. The list may only shrink: an include against the order
# that is not listed fails, and so does a listed line that no longer occurs.
set -uo pipefail
export LC_ALL=C
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root" || exit 2
known=tests/app/layering-known.txt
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
check engine "framework|app|standin|$game"
check framework "app|standin|$game"
for d in ${game//|/ }; do check "$d" "app|standin"; done
# The stand-in servers stand on the engine alone, and only the app and the tests start them.
check standin "framework|app|$game"
check bench standin

# Panel classes: BaseUIForm and every game class deriving from one of them, to a fixed point.
# A file that declares a panel class, defines a panel's member functions, or lies in a screens/
# folder is a screen; every other game file is a model. A header and its source share a status.
decls=$(grep -rhE --include='*.h' --include='*.cpp' \
  '^[[:space:]]*(class|struct)[[:space:]]+[A-Za-z_][A-Za-z0-9_]*([[:space:]]+final)?[[:space:]]*:[^:]' \
  ${game//|/ })
panels=$(awk '
  { line = $0; sub(/^[[:space:]]*(class|struct)[[:space:]]+/, "", line)
    name = line; sub(/[^A-Za-z0-9_].*/, "", name)
    bases = line; sub(/^[^:]*:/, "", bases); sub(/\{.*/, "", bases)
    n++; names[n] = name; base[n] = " " bases " " }
  END {
    panel["BaseUIForm"] = 1; grew = 1
    while (grew) { grew = 0
      for (i = 1; i <= n; i++) if (!(names[i] in panel))
        for (p in panel) if (base[i] ~ ("[^A-Za-z0-9_]" p "[^A-Za-z0-9_]")) { panel[names[i]] = 1; grew = 1; break } }
    for (p in panel) print p }' <<<"$decls" | sort)
panel_re=$(paste -sd'|' <<<"$panels")
screen_stems=$( (grep -rlE --include='*.h' --include='*.cpp' \
    "^[[:space:]]*(class|struct)[[:space:]]+[A-Za-z_][A-Za-z0-9_]*([[:space:]]+final)?[[:space:]]*:[^{;]*[^A-Za-z0-9_]($panel_re)([^A-Za-z0-9_]|\$)" \
    ${game//|/ } ; grep -rlE --include='*.cpp' "^[A-Za-z].*[^A-Za-z0-9_:]($panel_re)::~?[A-Za-z_][A-Za-z0-9_]*\\(" ${game//|/ } ;
    find ${game//|/ } -path '*/screens/*' \( -name '*.h' -o -name '*.cpp' \) ) |
  sed -E 's/\.(h|cpp)$//' | sort -u)

# Every game include of a game file, as "from included".
includes=$(grep -rnoE --include='*.h' --include='*.cpp' \
    "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($game)/[^\"]+\"" ${game//|/ } |
  sed -E 's/^([^:]+):[0-9]+:.*"([^"]+)"$/\1 \2/')

found=$(awk -v screens="$screen_stems" '
  BEGIN { n = split(screens, s, "\n"); for (i = 1; i <= n; i++) screen[s[i]] = 1
    # The order, low to high. The fight and the panel kit include no other game folder; among the
    # rest a folder includes its own level and lower ones; the top includes anything.
    lvl["fight"] = 0; lvl["ui/framework"] = 0
    lvl["services"] = 1; lvl["player"] = 2; lvl["shop"] = 3; lvl["meta"] = 4; lvl["equipment"] = 5
    lvl["heroes"] = 6; lvl["run"] = 7; lvl["map/chapter"] = 7; lvl["battle/screens"] = 7
    lvl["ui/mainscene"] = 8; lvl["ui/startup"] = 8; lvl["ui/devtools"] = 8; lvl["map/editor"] = 8
    lvl["ui"] = 8 }
  function folder(p) {
    if (p ~ /^battle\/screens\//) return "battle/screens"
    if (p ~ /^(battle\/|map\/arena\/)/) return "fight"
    if (p ~ /^(ui|map)\/[^\/]+\//) { split(p, a, "/"); return a[1] "/" a[2] }
    split(p, a, "/"); return a[1] }
  function stem(p) { sub(/\.(h|cpp)$/, "", p); return p }
  { from = $1; to = $2; ff = folder(from); tf = folder(to)
    if (stem(from) == stem(to)) next
    bad = 0
    if (ff == "fight" || ff == "ui/framework") bad = (tf != ff)
    else if (tf == "fight") bad = 0
    else if (tf == "ui/framework") bad = 0
    else if (lvl[ff] == 8) bad = 0
    else if ((stem(to) in screen) && !(stem(from) in screen)) bad = 1
    else if ((stem(from) in screen) && !(stem(to) in screen)) bad = 0
    else bad = (lvl[tf] > lvl[ff])
    if (bad) print from " -> " to }' <<<"$includes" | sort -u)

listed=$(grep -vE '^[[:space:]]*(#|$)' "$known" 2>/dev/null | sort -u)
new=$(comm -23 <(echo "$found") <(echo "$listed") | grep -v '^$')
gone=$(comm -13 <(echo "$found") <(echo "$listed") | grep -v '^$')
if [ -n "$new" ]; then
  echo "includes against the game's layer order (docs/ARCHITECTURE.md):"
  echo "$new"
  status=1
fi
if [ -n "$gone" ]; then
  echo "listed in $known but no longer there (remove these lines):"
  echo "$gone"
  status=1
fi
[ $status -eq 0 ] && echo "layering: no upward include beyond the $(grep -c . <<<"$listed") listed"
exit $status
