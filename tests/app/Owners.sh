#!/usr/bin/env bash
# One owner for each kept instance and a reset for each kept static, over the game's folders.
#
# 1. A class's one live instance is an `engine::Single` (engine/core/Single.h), which only it sets,
#    under one rule (the first registered stays): no game file assigns a static instance, and no
#    static instance is a raw pointer or a plain Ref.
# 2. Every mutable static the game keeps (class members and function-local statics) is named by
#    an `engine::StateRegistry` entry: in its own header/source pair, as `Class::name` in any
#    entry, inside a function of its pair that an entry calls, or (a local static) by an entry its
#    own function makes. A static `engine::Ref` needs none: a reset destroys every object, so it
#    reads null. What is kept
#    on purpose (a registration filled once at start-up, what the host configures) is listed with
#    its reason in owners-known.txt next to this script; the list may only shrink: an unlisted
#    static without an entry fails, and so does a listed line that no longer occurs.
set -uo pipefail
export LC_ALL=C
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root" || exit 2
game='ui player battle map run heroes equipment meta services shop'
known=tests/app/owners-known.txt
status=0

# 1. Instances.
# (a local variable of that name, declared with its type, is no instance)
assigned=$(grep -rnE --include='*.h' --include='*.cpp' \
  '(^|[^.>A-Za-z0-9_])(instance|Instance|_instance|_Instance)[[:space:]]*=[^=]|(InstanceRef|Instance)\(\)[[:space:]]*=[^=]' $game |
  grep -vE '(auto|const|[A-Za-z0-9_>])[*&[:space:]]+(instance|Instance|_instance|_Instance)[[:space:]]*=[^=]')
if [ -n "$assigned" ]; then
  echo "a static instance is assigned outside engine::Single (claim it in Awake, release it in OnDestroy):"
  echo "$assigned"
  status=1
fi
declared=$(grep -rnE --include='*.h' --include='*.cpp' \
  '^[[:space:]]*static[[:space:]]+(inline[[:space:]]+)?[^(=;]*(Ref<[^(=;]*>|\*)[[:space:]]*(instance|Instance|_instance|_Instance)[[:space:]]*(=|;|\{)' $game)
if [ -n "$declared" ]; then
  echo "a static instance that is not an engine::Single:"
  echo "$declared"
  status=1
fi

# 2. Kept statics without a reset entry.
unregistered=$(GAME_DIRS="$game" perl -e '
use strict; use warnings;
my @files;
for my $d (split / /, $ENV{GAME_DIRS}) {
  next unless -d $d;
  push @files, grep { length } split /\n/, `find $d \\( -name "*.h" -o -name "*.cpp" \\) | sort`;
}
my %text;
for my $f (@files) { local $/; open my $fh, "<", $f or die "$f: $!"; $text{$f} = <$fh>; }
sub stem { my $s = shift; $s =~ s/\.(h|cpp)$//; $s }
sub block { # the balanced text from an opening bracket at $i
  my ($t, $i, $open, $close) = @_; my $depth = 0; my $start = $i;
  for (; $i < length $t; $i++) {
    my $c = substr($t, $i, 1);
    $depth++ if $c eq $open;
    if ($c eq $close) { $depth--; return substr($t, $start, $i - $start + 1) if $depth == 0; }
  }
  return substr($t, $start);
}
my (%pair, %regions, $all);
for my $f (@files) { $pair{stem($f)} .= "\n" . $text{$f}; }
for my $f (@files) {
  my $t = $text{$f};
  while ($t =~ /(?:StateRegistry::\w+|SetUpOnUse<[^;{]*?>\s*\w*)\s*(?=\()/g) {
    my $r = block($t, $+[0], "(", ")");
    # An entry that calls a function of its pair covers what that function resets.
    my $p = $pair{stem($f)};
    my $more = "";
    while ($r =~ /(\w+)\s*\(\s*\)/g) {
      my $fn = $1;
      while ($p =~ /\b\Q$fn\E\s*\(\s*\)\s*(?:const\s*)?(?=\{)/g) { $more .= block($p, $+[0], "{", "}"); }
    }
    $regions{stem($f)} .= "\n$r\n$more"; $all .= "\n$r\n$more";
  }
}
$all //= "";
for my $f (@files) {
  my $n = 0;
  my @lines = split /\n/, $text{$f};
  my ($fn, $fnAt) = ("", 0);
  for my $line (@lines) {
    $n++;
    # The function a local static lives in: the last definition opened at the left margin.
    if ($line =~ /^[A-Za-z_][^;=]*?\b(\w+)\s*\([^;]*$/ && $line !~ /^(namespace|class|struct|enum|using|template|return)\b/) { ($fn, $fnAt) = ($1, $n); }
    next if $line =~ m{^\s*(//|\*)} || $line =~ /engine::(Single|Ref)</;
    my $flat = $line; 1 while $flat =~ s/<[^<>]*>//g;
    next unless $flat =~ /^\s*static\s+(?:inline\s+)?(?:thread_local\s+)?(?!const\b|constexpr\b|constinit\b)[\w:\s*&]+?[\s*&]+([A-Za-z_]\w*)\s*(?:=[^=]|\{|;|\[)/;
    my $name = $1;
    next if $flat =~ /\bconst\b/;
    my $mine = $regions{stem($f)} // "";
    next if $mine =~ /\b\Q$name\E\b/ || $all =~ /::\Q$name\E\b/;
    # A function-local static: its function registers it (the entries follow the static), or an
    # entry resets what the function returns.
    if ($line =~ /^\s/ && $fn ne "" && $f =~ /\.cpp$/) {
      my $body = join "\n", @lines[$fnAt - 1 .. ($n + 15 < @lines ? $n + 15 : $#lines)];
      next if $body =~ /StateRegistry::|SetUpOnUse/ || $mine =~ /\b\Q$fn\E\s*\(/;
    }
    (my $code = $line) =~ s/^\s+//;
    print "$f: $code\n";
  }
}')
listed=$(grep -vE '^[[:space:]]*(#|$)' "$known" 2>/dev/null | sed -E 's/[[:space:]]+#.*$//' | sort -u)
new=$(comm -23 <(sort -u <<<"$unregistered" | sed '/^$/d') <(sed '/^$/d' <<<"$listed"))
gone=$(comm -13 <(sort -u <<<"$unregistered" | sed '/^$/d') <(sed '/^$/d' <<<"$listed"))
if [ -n "$new" ]; then
  echo "kept statics no engine::StateRegistry entry resets (add an entry, or list a deliberate keep in $known):"
  echo "$new"
  status=1
fi
if [ -n "$gone" ]; then
  echo "listed in $known but no longer an unreset static (remove the line):"
  echo "$gone"
  status=1
fi
[ $status -eq 0 ] && echo "owners: every instance is an engine::Single; every kept static is reset or listed"
exit $status
