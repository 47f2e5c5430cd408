#!/usr/bin/env bash
# Builds the dependencies that Debian ships only as Linux libraries for the 32-bit
# Windows target, from Debian's source packages, into a cache outside the checkout.
# Each build is keyed by the source version and the cross compiler's version.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cache=${KX_CACHE:-$HOME/.cache/kx}
toolchain=$top/cmake/toolchain-mingw32.cmake
gccver=$(i686-w64-mingw32-g++-posix -dumpfullversion)
jobs=$(nproc)

src_version() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'
}

# The revision of our changes to a package's source (its prepare_ function below): a
# package whose changes are revised is built anew into a folder of its own.
declare -A revision=([libharu]=1)

# dep_dir NAME VERSION: the cache folder of one build.
dep_dir() {
  local rev=${revision[$1]:-}
  echo "$cache/deps/$1-${2#*:}-gcc$gccver${rev:+-kx$rev}"  # no epoch: a colon upsets windres
}

# build_dep NAME CMAKE-ARGS...: fetch, configure, build and install one source package.
build_dep() {
  local name=$1; shift
  local ver; ver=$(src_version "$name")
  if [ -z "$ver" ] && [ "${KX_UPDATED:-0}" = 0 ]; then
    apt-get update -qq >/dev/null 2>&1 || true
    ver=$(src_version "$name")
  fi
  [ -n "$ver" ] || { echo "deps: no source package for $name" >&2; exit 1; }
  local dir; dir=$(dep_dir "$name" "$ver")
  [ -f "$dir/.done" ] && return 0
  echo "deps: building $name $ver for the target" >&2
  local t0=$SECONDS
  rm -rf "$dir"; mkdir -p "$dir/src"
  # A mirror may lack a package's Debian part: then its upstream tarball is built as it is.
  (cd "$dir/src" && { apt-get source -qq --download-only "$name=$ver" >/dev/null 2>&1 || true; }
   if compgen -G "*.debian.tar.*" >/dev/null || ! compgen -G "*.orig.tar.*" >/dev/null; then
     dpkg-source --no-check -x ./*.dsc tree >/dev/null
   else
     echo "deps: $name: no Debian part on the mirror, building the upstream source" >&2
     mkdir tree && tar -xf ./*.orig.tar.* -C tree --strip-components=1
   fi)
  if declare -F "prepare_${name//-/_}" >/dev/null; then (cd "$dir/src/tree" && "prepare_${name//-/_}"); fi
  cmake -S "$dir/src/tree" -B "$dir/build" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$dir/install" -DBUILD_SHARED_LIBS=OFF -DCMAKE_CXX_FLAGS=-w -DCMAKE_C_FLAGS=-w "$@" >"$dir/configure.log" 2>&1 \
    || { cat "$dir/configure.log" >&2; exit 1; }
  cmake --build "$dir/build" -j "$jobs" >"$dir/build.log" 2>&1 \
    && cmake --install "$dir/build" >>"$dir/build.log" 2>&1 \
    || { grep -m 20 -B2 -A4 'error' "$dir/build.log" >&2; exit 1; }
  rm -rf "$dir/src" "$dir/build"
  touch "$dir/.done"
  echo "deps: $name built in $((SECONDS - t0)) s" >&2
}

# Only the library: its samples and tests are not ours to build.
prepare_xerces_c() { sed -i -E '/add_subdirectory\((samples|tests|doc)\)/d' CMakeLists.txt; }

# dep_root NAME: where build_dep installs NAME.
dep_root() { echo "$(dep_dir "$1" "$(src_version "$1")")/install"; }

# zlib: Debian's source drops the DLL's resource script, which its MinGW rule still names.
prepare_zlib() { sed -i '/set(ZLIB_DLL_SRCS .*zlib1rc.obj)/d' CMakeLists.txt; }
# libharu: the library alone, without its demos. Its font subset keeps the glyphs that a
# composite glyph is made of, whose indexes it reads as signed numbers: a component from
# glyph 32768 on (many in CJK faces) was left out, and the character drawn blank or in part.
prepare_libharu() {
  sed -i -E '/add_subdirectory\(demo\)/d' CMakeLists.txt
  sed -i -e 's/HPDF_INT16 glyph_index;/HPDF_UINT16 glyph_index;/' \
    -e 's/GetINT16 (attr->stream, &glyph_index)/GetUINT16 (attr->stream, \&glyph_index)/' src/hpdf_fontdef_tt.c
  grep -q 'HPDF_UINT16 glyph_index;' src/hpdf_fontdef_tt.c
  grep -q 'GetUINT16 (attr->stream, &glyph_index)' src/hpdf_fontdef_tt.c
}

build_dep xerces-c -Dtranscoder=windows -Dnetwork=OFF -Dmessage-loader=inmemory -Dthreads=ON
build_dep benchmark -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
  -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_INSTALL=ON -DGIT_VERSION=0.0.0
# The PDF layer: libharu over static zlib and libpng.
build_dep zlib
zlib_root=$(dep_root zlib)
zlib_args=(-DZLIB_INCLUDE_DIR="$zlib_root/include" -DZLIB_LIBRARY="$zlib_root/lib/libzlibstatic.a")
build_dep libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF "${zlib_args[@]}"
png_root=$(dep_root libpng1.6)
build_dep libharu -DLIBHPDF_SHARED=OFF -DLIBHPDF_STATIC=ON -DLIBHPDF_EXAMPLES=OFF "${zlib_args[@]}" \
  -DPNG_PNG_INCLUDE_DIR="$png_root/include" -DPNG_LIBRARY="$png_root/lib/libpng16.a"

# libgit2 as the DLL git2.dll over static zlib, http-parser and PCRE2 from their own Debian
# sources (Debian's libgit2 source carries none of them) and mingw-w64's own WinHTTP.
# http-parser ships a Makefile only: the library is one source file.
prepare_http_parser() {
  cat > CMakeLists.txt <<'CM'
cmake_minimum_required(VERSION 3.13)
project(http_parser C)
add_library(http_parser STATIC http_parser.c)
install(TARGETS http_parser ARCHIVE DESTINATION lib)
install(FILES http_parser.h DESTINATION include)
CM
}
# WinHTTP: mingw-w64 ships the header and the import library, so the private copy that
# libgit2's MinGW rule builds (absent from the Debian source) is not needed.
prepare_libgit2() {
  sed -i -e '/add_subdirectory("${PROJECT_SOURCE_DIR}\/deps\/winhttp"/d' \
    -e '/LIBGIT2_DEPENDENCY_INCLUDES "${PROJECT_SOURCE_DIR}\/deps\/winhttp"/d' cmake/SelectWinHTTP.cmake
  # A push sends its pack with its length (WinHTTP's buffered form, through a temporary
  # file), not chunked: Wine's WinHTTP, which the tests run on, ends a chunked request
  # after its headers.
  sed -i 's/s->chunked = git_has_win32_version(6, 0, 0);/s->chunked = 0;/' src/libgit2/transports/winhttp.c
  grep -q 's->chunked = 0;' src/libgit2/transports/winhttp.c
  # The DLL is "git2.dll", the name its users load, without MinGW's "lib" in front.
  echo 'set_target_properties(libgit2package PROPERTIES PREFIX "")' >> src/libgit2/CMakeLists.txt
}
build_dep http-parser
hp_root=$(dep_root http-parser)
build_dep pcre2 -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF -DPCRE2_SUPPORT_JIT=OFF
pcre2_root=$(dep_root pcre2)
pcre2_lib=$(ls "$pcre2_root"/lib/libpcre2-8*.a | head -1)
build_dep libgit2 -DBUILD_SHARED_LIBS=ON -DBUILD_TESTS=OFF -DBUILD_CLI=OFF -DBUILD_EXAMPLES=OFF \
  -DUSE_SSH=OFF -DUSE_HTTPS=WinHTTP -DUSE_WINHTTP=ON -DUSE_NTLMCLIENT=OFF -DUSE_BUNDLED_ZLIB=OFF \
  -DUSE_HTTP_PARSER=system -DREGEX_BACKEND=pcre2 -DUSE_THREADS=ON \
  -DCMAKE_C_FLAGS="-w -DPCRE2_STATIC" -DCMAKE_SHARED_LINKER_FLAGS="-static-libgcc -static" \
  "${zlib_args[@]}" -DHTTP_PARSER_INCLUDE_DIR="$hp_root/include" \
  -DHTTP_PARSER_LIBRARY="$hp_root/lib/libhttp_parser.a" \
  -DPCRE2_INCLUDE_DIR="$pcre2_root/include" -DPCRE2_LIBRARY="$pcre2_lib"

# Tell the build where the dependencies are.
mkdir -p "$cache"
{
  echo "set(KX_XERCES_ROOT \"$(dep_root xerces-c)\")"
  echo "set(KX_BENCHMARK_ROOT \"$(dep_root benchmark)\")"
  echo "set(KX_ZLIB_ROOT \"$zlib_root\")"
  echo "set(KX_PNG_ROOT \"$png_root\")"
  echo "set(KX_HARU_ROOT \"$(dep_root libharu)\")"
  echo "set(KX_GIT2_ROOT \"$(dep_root libgit2)\")"
} > "$cache/deps.cmake.new"
cmp -s "$cache/deps.cmake.new" "$cache/deps.cmake" 2>/dev/null && rm "$cache/deps.cmake.new" \
  || mv "$cache/deps.cmake.new" "$cache/deps.cmake"
