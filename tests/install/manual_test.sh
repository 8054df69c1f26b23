#!/usr/bin/env bash
# The manual page against the program: it renders without a groff warning,
# it names every option --help lists (and no option --help lacks), says
# what --assets takes as --help does, and the manual, the metadata and the
# Debian changelog carry the program's version.
#   usage: manual_test.sh ZORBULON SOURCE_DIR
set -uo pipefail
zorbulon=$1
src=$2
page="$src/data/zorbulon.6"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

groff -man -ww -z "$page" 2>"$tmp/warnings" || fail "groff cannot format the manual"
[ -s "$tmp/warnings" ] && fail "groff warns: $(head -n 3 "$tmp/warnings")"

# The page as a reader sees it, one paragraph a line, without hyphenation,
# so an option is never split.
groff -man -Tutf8 -P-cbou -rLL=2000n -rHY=0 "$page" 2>/dev/null >"$tmp/page"
"$zorbulon" --help >"$tmp/help" || fail "--help exits with $?"

options() { grep -oE -- '(^|[ [,|])--?[A-Za-z][A-Za-z-]*' "$1" | sed 's/^[ [,|]//' | sort -u; }
options "$tmp/help" >"$tmp/help-options"
[ -s "$tmp/help-options" ] || fail "--help lists no options"
while read -r option; do
  grep -qE -- "(^|[^A-Za-z-])$option([^A-Za-z-]|\$)" "$tmp/page" || fail "the manual lacks $option"
done <"$tmp/help-options"
sed -n '/^OPTIONS/,/^[A-Z]/p' "$tmp/page" >"$tmp/page-options"
while read -r option; do
  grep -qxF -- "$option" "$tmp/help-options" || fail "--help lacks $option, which the manual lists"
done < <(options "$tmp/page-options")

# What the data folder holds, as --assets says it, is said alike in both.
assets=$(sed -n 's/^ *--assets DIR  *//p' "$tmp/help")
[ -n "$assets" ] || fail "--help does not say what --assets DIR takes"
grep -qiF -- "$assets" "$tmp/page" || fail "the manual does not say that --assets DIR means: $assets"

version=$("$zorbulon" --version | sed -n 's/^zorbulon //p')
grep -q "^\.TH ZORBULON 6 [0-9-]* \"zorbulon $version\"" "$page" || fail "the manual is not of version $version"
release=$(grep -oE '<release version="[^"]*"' "$src/data/org.zorbulon.Zorbulon.metainfo.xml" | head -n 1)
[ "$release" = "<release version=\"$version\"" ] || fail "the metadata's newest release is not $version: $release"
changelog=$(sed -n '1s/^zorbulon (\([^)]*\)) .*/\1/p' "$src/data/debian/changelog")
[ "$changelog" = "$version" ] || fail "the Debian changelog's newest entry is not $version: ${changelog:-none}"

[ "$failures" -eq 0 ] && echo "all checks passed"
exit "$failures"
