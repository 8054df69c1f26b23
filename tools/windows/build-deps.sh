#!/usr/bin/env bash
# Builds the libraries the Windows game needs (SDL2, SDL2_ttf, FreeType,
# libjpeg-turbo, giflib, libpng, zlib, plus SDL2_image, GoogleTest and
# nlohmann's JSON for the tests) with Debian's mingw-w64, from Debian's own
# source packages, as static libraries into a prefix kept between runs.
# Prints the prefix's path as its last line.
#
# The prefix is keyed by this script's content, the toolchain file, the
# compiler's version and the source versions, so a new Debian release or a
# change here builds afresh and anything else is a cache hit that needs no
# network.
#   ZORBULON_WINDOWS_CACHE   where prefixes live (default: the user's cache folder)
#   JOBS                     parallel compile jobs (default: 2)
set -euo pipefail
# A command that fails stops the script; this says which, as some fail
# without a word.
trap 'echo "${BASH_SOURCE[0]}: line $LINENO: a command failed (status $?)" >&2' ERR

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cache=${ZORBULON_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zorbulon-windows}
jobs=${JOBS:-2}
triple=x86_64-w64-mingw32
cc=$triple-gcc-posix

# Each source package with the binary package whose candidate version names
# the source version to fetch: the same versions the desktop build uses.
declare -A sources=(
  [libsdl2]=libsdl2-dev
  [libsdl2-image]=libsdl2-image-dev
  [libsdl2-ttf]=libsdl2-ttf-dev
  [freetype]=libfreetype-dev
  [libjpeg-turbo]=libturbojpeg0-dev
  [giflib]=libgif-dev
  [libpng1.6]=libpng-dev
  [zlib]=zlib1g-dev
)

source_version() {
  apt-cache show --no-all-versions "$1" 2>/dev/null | awk '
    /^Version:/ { v = $2 }
    /^Source:/ && NF == 3 { s = $3; gsub(/[()]/, "", s) }
    END { print (s != "" ? s : v) }'
}

versions=""
for s in $(printf '%s\n' "${!sources[@]}" | sort); do
  v=$(source_version "${sources[$s]}")
  [ -n "$v" ] || { echo "build-deps: no version of ${sources[$s]} known to apt (run apt-get update)" >&2; exit 1; }
  versions+="$s=$v "
done
cc_version=$($cc --version | sed -n 1p)
gtest_version=$(dpkg-query -W -f='${Version}' libgtest-dev)
json_version=$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)
key=$( { cat "${BASH_SOURCE[0]}" "$here/toolchain.cmake"
  echo "$versions $cc_version gtest=$gtest_version json=$json_version"; } | sha256sum | cut -c1-16)
prefix="$cache/prefix-$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

echo "build-deps: building the Windows libraries into $prefix ($versions)" >&2
started=$SECONDS
work="$cache/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"

# --- Sources, through a private apt configuration: the system's own lists
# and sources stay as they are. deb-src entries mirror the system's Debian
# entries for this release. (The web build fetches its sources the same
# way; see tools/web/build-deps.sh.)
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
apt_dir="$work/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
{
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v rel="$codename" 'BEGIN { RS = ""; ORS = "\n\n" }
      {
        ours = 0
        n = split($0, lines, "\n")
        for (i = 1; i <= n; i++)
          if (lines[i] ~ /^Suites:/) {
            m = split(lines[i], words, /[ \t]+/)
            for (j = 2; j <= m; j++)
              if (words[j] == rel || index(words[j], rel "-") == 1) ours = 1
          }
        if (!ours) next
        out = ""
        for (i = 1; i <= n; i++) {
          if (lines[i] ~ /^Types:/) lines[i] = "Types: deb-src"
          out = out lines[i] "\n"
        }
        print out
      }' "$f"
  done
} >"$apt_dir/parts/debian.sources"
{
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    awk -v rel="$codename" '$1 == "deb" {
      for (i = 2; i <= NF; i++) if ($i == rel || index($i, rel "-") == 1) { $1 = "deb-src"; print; break }
    }'
} >"$apt_dir/sources.list" || true
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o Debug::NoLocking=1
  -o APT::Sandbox::User=root -qq)
apt-get "${apt_opts[@]}" update >&2
mkdir -p "$work/src"
# A mirror may list a security update whose files it no longer serves: the
# newest other version of that source that it does serve stands in.
fetch() { # fetch SOURCE=VERSION
  local s=${1%%=*} v
  apt-get "${apt_opts[@]}" source "$1" >/dev/null 2>&1 && return 0
  for v in $(apt-cache "${apt_opts[@]}" showsrc "$s" | awk '/^Version:/ { print $2 }' | sort -u |
    sort -r -V); do
    [ "$s=$v" = "$1" ] && continue
    if apt-get "${apt_opts[@]}" source "$s=$v" >/dev/null 2>&1; then
      echo "build-deps: $1 not served, built $s=$v" >&2
      return 0
    fi
  done
  echo "build-deps: no version of $s could be fetched" >&2
  return 1
}
(cd "$work/src" && for sv in $versions; do fetch "$sv"; done)
srcdir() { find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | sed -n 1p; }

configure() { # configure SRC BUILD [cmake options...]
  local src=$1 build=$2
  shift 2
  cmake -S "$src" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$here/toolchain.cmake" -DZORBULON_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$build.log" 2>&1 ||
    { tail -40 "$build.log" >&2; exit 1; }
}
build() { # build BUILD
  cmake --build "$1" -j"$jobs" >>"$1.log" 2>&1 && cmake --install "$1" >>"$1.log" 2>&1 ||
    { tail -40 "$1.log" >&2; exit 1; }
}

configure "$(srcdir libsdl2)" "$work/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build "$work/sdl2"

# FreeType with none of its optional libraries: the game's font is a plain TrueType file.
configure "$(srcdir freetype)" "$work/freetype" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build "$work/freetype"

# libjpeg-turbo's TurboJPEG API decodes JPEGs at a fraction of their size,
# as on the desktop; its SIMD code wants an assembler the cross build does
# without. Only its two libraries are built.
jpeg_src=$(srcdir libjpeg-turbo)
configure "$jpeg_src" "$work/jpeg" -DWITH_SIMD=OFF -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
  -DWITH_TURBOJPEG=ON -DWITH_JAVA=OFF
cmake --build "$work/jpeg" -j"$jobs" --target turbojpeg-static jpeg-static >>"$work/jpeg.log" 2>&1 ||
  { tail -40 "$work/jpeg.log" >&2; exit 1; }
mkdir -p "$prefix/lib/pkgconfig" "$prefix/include"
cp "$work/jpeg/libturbojpeg.a" "$work/jpeg/libjpeg.a" "$prefix/lib/"
cp "$jpeg_src"/{turbojpeg.h,jpeglib.h,jerror.h,jmorecfg.h} "$work/jpeg/jconfig.h" "$prefix/include/"
cp "$work/jpeg/pkgscripts/libturbojpeg.pc" "$prefix/lib/pkgconfig/"

# SDL2_image, for the tests only, with its own loaders: JPEG, PNG and GIF
# need no other library.
configure "$(srcdir libsdl2-image)" "$work/sdl2-image" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_BACKEND_WIC=OFF -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_GIF=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_QOI=OFF
build "$work/sdl2-image"

# SDL2_ttf without HarfBuzz: the game's text is plain left-to-right Latin.
configure "$(srcdir libsdl2-ttf)" "$work/sdl2-ttf" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=OFF
build "$work/sdl2-ttf"

# giflib is a handful of C files with a plain Makefile.
gif_src=$(srcdir giflib)
mkdir -p "$work/gif"
for c in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
  [ -f "$gif_src/$c.c" ] && $cc -O2 -c "$gif_src/$c.c" -o "$work/gif/$c.o"
done
$triple-ar rcs "$prefix/lib/libgif.a" "$work"/gif/*.o
cp "$gif_src/gif_lib.h" "$prefix/include/"

# zlib is a handful of C files too (Debian's mingw-w64 zlib is 32-bit
# only); libpng, which reads the game's pictures and writes its
# snapshots, is built on it with its own CMake files. Every zlib name gets
# its z_ prefix, as the web build's does.
zlib_src=$(srcdir zlib)
mkdir -p "$work/zlib"
sed -i 's@^#ifdef \(HAVE_UNISTD_H\|HAVE_STDARG_H\|Z_PREFIX\) .*may be set to #if 1.*@#if 1@' "$zlib_src/zconf.h"
for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees \
  trees uncompr zutil; do
  $cc -O2 -Dz_errmsg=z_z_errmsg -c "$zlib_src/$c.c" -o "$work/zlib/$c.o"
done
$triple-ar rcs "$prefix/lib/libz.a" "$work"/zlib/*.o
cp "$zlib_src/zlib.h" "$zlib_src/zconf.h" "$prefix/include/"
configure "$(srcdir libpng1.6)" "$work/png" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"
build "$work/png"

# GoogleTest from the sources Debian ships with libgtest-dev.
configure /usr/src/googletest "$work/gtest" -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_LIBDIR=lib
build "$work/gtest"

# nlohmann's JSON is headers only: the desktop's own copy serves.
mkdir -p "$prefix/include" "$prefix/share/cmake"
cp -r /usr/include/nlohmann "$prefix/include/"
cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"

rm -rf "$work"
# Older prefixes, and the work of runs cut short, are of no further use.
find "$cache" -maxdepth 1 \( -name 'prefix-*' -o -name 'work-*' \) ! -name "prefix-$key" -exec rm -rf {} +
echo "build-deps: done in $((SECONDS - started)) s" >&2
touch "$prefix/.complete"
echo "$prefix"
