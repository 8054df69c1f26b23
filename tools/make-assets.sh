#!/usr/bin/env bash
# Render the game's pictures (art/*.svg) and tune (music/theme.txt) into assets/,
# and the desktop icons into data/icons/.
# The outputs are committed, so building the game does not need this script;
# run it after changing a drawing or the note list:  bash tools/make-assets.sh
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

# --- tools: rsvg-convert (librsvg2-bin), ImageMagick, python3, the fonts the emblem names
missing=()
command -v rsvg-convert >/dev/null 2>&1 || missing+=(librsvg2-bin)
# /usr/bin/convert is ImageMagick's; a bare "convert" elsewhere on PATH may be something else
[ -x /usr/bin/convert ] || missing+=(imagemagick)
command -v python3 >/dev/null 2>&1 || missing+=(python3)
if command -v fc-list >/dev/null 2>&1; then
  [ -n "$(fc-list 'URW Bookman')" ] || missing+=(fonts-urw-base35)
  [ -n "$(fc-list 'DejaVu Serif')" ] || missing+=(fonts-dejavu-core)
else
  missing+=(fontconfig fonts-urw-base35 fonts-dejavu-core)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update
  $SUDO apt-get install -y "${missing[@]}"
fi
CONVERT=/usr/bin/convert

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p assets

# svg -> png at the size the svg declares (each svg's width/height are the output size)
render() { rsvg-convert "art/$1.svg" -o "$tmp/$1.png"; }

# JPEGs: flattened on black, 4:4:4 chroma so saturated edges stay clean, no metadata
jpeg() {
  render "$1"
  "$CONVERT" "$tmp/$1.png" -background black -alpha remove -alpha off \
    -sampling-factor 4:4:4 -quality "$2" -strip "assets/$1.jpg"
}

jpeg emblem 92
jpeg hero 92
jpeg dragon 92
jpeg dead 90
jpeg photo 92

# banana: GIF with a one-bit transparent background
render banana
"$CONVERT" "$tmp/banana.png" -channel A -threshold 50% +channel -strip "assets/banana.gif"

# window icon: 256x256 RGBA PNG without timestamps
render icon
"$CONVERT" "$tmp/icon.png" -strip -define png:exclude-chunks=date,time "PNG32:assets/icon.png"

# desktop icons: the window icon's drawing at every size the icon theme
# keeps, RGBA, without timestamps
icon_sizes=(16 32 48 64 128 256 512)
for size in "${icon_sizes[@]}"; do
  out="data/icons/hicolor/${size}x${size}/apps/org.zorbulon.Zorbulon.png"
  mkdir -p "$(dirname "$out")"
  rsvg-convert -w "$size" -h "$size" art/icon.svg -o "$tmp/icon-$size.png"
  "$CONVERT" "$tmp/icon-$size.png" -strip -define png:exclude-chunks=date,time "PNG32:$out"
done

# music: synthesized from the note list (deterministic)
python3 music/make_music.py music/theme.txt assets/music.wav

# --- checks: kinds, sizes, black backgrounds, transparent banana corner
check() {  # file expected-format expected-geometry
  local got
  got=$(identify -format '%m %wx%h' "$1[0]")
  if [ "$got" != "$2 $3" ]; then
    echo "FAIL $1: $got, expected $2 $3" >&2
    exit 1
  fi
  echo "ok   $1: $got"
}
check assets/emblem.jpg JPEG 840x606
check assets/hero.jpg JPEG 720x864
check assets/dragon.jpg JPEG 394x500
check assets/banana.gif GIF 312x434
check assets/dead.jpg JPEG 400x266
check assets/photo.jpg JPEG 255x198
check assets/icon.png PNG 256x256
for size in "${icon_sizes[@]}"; do
  check "data/icons/hicolor/${size}x${size}/apps/org.zorbulon.Zorbulon.png" PNG "${size}x${size}"
done

for f in hero dragon; do
  for at in "0,0" "w-1,0" "0,h-1" "w-1,h-1"; do
    px=$("$CONVERT" "assets/$f.jpg" -format "%[fx:int(255*max(max(p{${at}}.r,p{${at}}.g),p{${at}}.b))]" info:)
    if [ "$px" -gt 2 ]; then
      echo "FAIL assets/$f.jpg: corner $at is not black ($px)" >&2
      exit 1
    fi
  done
  echo "ok   assets/$f.jpg: black corners"
done

alpha=$("$CONVERT" assets/banana.gif -format '%[fx:p{0,0}.a]' info:)
if [ "$alpha" != "0" ]; then
  echo "FAIL assets/banana.gif: corner alpha is $alpha" >&2
  exit 1
fi
echo "ok   assets/banana.gif: transparent corner"
