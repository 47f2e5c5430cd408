#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian 12 machine, then builds the
# target-side dependencies into the cache. Silent and quick when everything is present.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# One set-up at a time on a machine: two commands started together (a test run and a
# release build, or two checkouts) would install packages and build the dependencies into
# the same cache at once.
lock_dir=${KX_CACHE:-$HOME/.cache/kx}
mkdir -p "$lock_dir"
exec 9>"$lock_dir/setup.lock"
flock 9

packages=(
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-tools
  wine wine32:i386 cmake ninja-build googletest xvfb xauth ccache
  unixodbc:i386 odbcinst:i386 libsqliteodbc:i386 sqlite3 odbc-postgresql:i386 postgresql
  fonts-wine fonts-liberation dpkg-dev 9base python3 python3-html5lib python3-olefile python3-pil ghostscript poppler-utils
  nodejs chromium
  libxml2-utils xsltproc w3c-sgml-lib clang-format
  python3-xlrd python3-dbfread
  unrtf
  omniidl
  openjdk-17-jdk-headless
  mono-mcs mono-devel mono-utils mono-xsp4 wixl msitools
  libwine-dev:i386
  fop
  fonts-dejavu-core fonts-droid-fallback fonts-symbola fonts-wqy-microhei
  git
  libgl1:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386
)

sudo_() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  sudo_ dpkg --add-architecture i386
  missing=("${packages[@]}")
else
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed' || missing+=("$p")
  done
fi

# Source packages for the dependencies that Debian ships only as Linux libraries.
enable_deb_src() {
  local f=/etc/apt/sources.list.d/debian.sources changed=0
  if [ -f "$f" ] && grep -q '^Types: deb$' "$f"; then
    sudo_ sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"; changed=1
  fi
  if [ -f /etc/apt/sources.list ] && grep -q '^deb http' /etc/apt/sources.list \
     && ! grep -q '^deb-src' /etc/apt/sources.list; then
    sudo_ sed -i -n 'p; s/^deb http/deb-src http/p' /etc/apt/sources.list; changed=1
  fi
  return $changed
}

updated=0
if ! enable_deb_src || [ ${#missing[@]} -gt 0 ]; then
  echo "setup: apt-get update" >&2
  sudo_ apt-get update -qq >/dev/null
  updated=1
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  sudo_ env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    "${missing[@]}" >/dev/null
fi

# A debug and an optimised tree together hold more objects than ccache's default 5 GB: with
# the default, each build evicts the other's and a fresh clone compiles everything again.
if [ "$(ccache -k max_size 2>/dev/null)" = "5.0G" ]; then ccache -M 40G >/dev/null; fi

KX_UPDATED=$updated "$here/deps.sh"
