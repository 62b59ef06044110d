#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what building Skladar and running its tests need and the machine lacks, as Debian
# packages: a C++ compiler, CMake and make, toml++ and CLI11 (skladar-grade and skladar-similar),
# nlohmann-json (skladar-lsp), GoogleTest, strace, script(1) and python3 (the tests). Does nothing,
# silently, when everything is there: a library that CMake finds elsewhere (a prefix of your own in
# CMAKE_PREFIX_PATH, say) counts as there. As root it runs apt-get, as another user sudo apt-get
# (which may ask for the password). A user who cannot use sudo is told which packages to ask an
# administrator for and how to build the tracer and Grade without them meanwhile; off Debian it
# names what to install. Either way it fails, so that the command it starts stops before
# configuring.
#   tools/install-deps.sh            install what is missing (through sudo when not root)
#   tools/install-deps.sh --check    only say what is missing; exit 1 when something is
set -euo pipefail

check_only=0
case "${1:-}" in
  "") ;;
  --check) check_only=1 ;;
  *) echo "usage: tools/install-deps.sh [--check]" >&2; exit 2 ;;
esac

say() { echo "install-deps: $*" >&2; }

# Each need: the Debian package, the CMake package the build looks for (or "-" when the need is a
# command), the command or nothing, and what it is for.
needs=(
  "g++|-|c++|the C++ compiler"
  "cmake|-|cmake|the build"
  "make|-|make|the build tool that CMake drives"
  "libtomlplusplus-dev|tomlplusplus|-|toml++, which skladar-grade reads exercise files with"
  "libcli11-dev|CLI11|-|CLI11, which skladar-grade and skladar-similar read their command lines with"
  "nlohmann-json3-dev|nlohmann_json|-|nlohmann-json, which skladar-lsp speaks JSON-RPC with"
  "libgtest-dev|GTest|-|GoogleTest, which the tests are written in"
  "strace|-|strace|strace, which the tests inject read errors with"
  "bsdutils|-|script|script(1), which gives the tests a pseudo-terminal"
  "python3|-|python3|python3, which the similarity corpus test runs"
)
# What builds without which of them: nothing without these,
build_debs=(g++ cmake make)
# and no test without GoogleTest.
test_debs=(libgtest-dev)

have_deb() {
  command -v dpkg-query >/dev/null 2>&1 &&
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# The CMake packages of $@ that CMake cannot find, each on a line; all of them when CMake or a
# compiler is missing, since nothing can be found then.
cmake_missing() {
  if ! command -v cmake >/dev/null 2>&1 || ! command -v c++ >/dev/null 2>&1; then
    printf '%s\n' "$@"
    return
  fi
  local dir
  dir="$(mktemp -d)"
  {
    echo 'cmake_minimum_required(VERSION 3.16)'
    echo 'project(probe LANGUAGES CXX)'
    for p in "$@"; do
      echo "find_package($p CONFIG QUIET)"
      echo "if(NOT ${p}_FOUND)"
      echo "  message(STATUS \"missing: $p\")"
      echo 'endif()'
    done
  } > "$dir/CMakeLists.txt"
  local out
  if out="$(cmake -S "$dir" -B "$dir/build" 2>/dev/null)"; then
    sed -n 's/^-- missing: //p' <<< "$out"
  else
    printf '%s\n' "$@"
  fi
  rm -rf "$dir"
}

missing=()   # Debian packages to install
why=()       # what each is for
unfound=()   # CMake packages not installed as Debian packages, to look for elsewhere
for need in "${needs[@]}"; do
  IFS='|' read -r deb pkg cmd what <<< "$need"
  have_deb "$deb" && continue
  if [[ "$cmd" != "-" ]]; then
    command -v "$cmd" >/dev/null 2>&1 && continue
    missing+=("$deb"); why+=("$what")
  else
    unfound+=("$pkg")
  fi
done
if ((${#unfound[@]})); then
  mapfile -t still < <(cmake_missing "${unfound[@]}")
  for need in "${needs[@]}"; do
    IFS='|' read -r deb pkg cmd what <<< "$need"
    for p in "${still[@]}"; do
      [[ "$p" == "$pkg" ]] && { missing+=("$deb"); why+=("$what"); }
    done
  done
fi
((${#missing[@]})) || exit 0

for i in "${!missing[@]}"; do
  say "missing ${missing[$i]}: ${why[$i]}"
done
if ((check_only)); then
  exit 1
fi
if ! command -v apt-get >/dev/null 2>&1; then
  say "this is no Debian system: install these with its own package manager (on Fedora:"
  say "  gcc-c++ cmake make tomlplusplus-devel cli11-devel json-devel gtest-devel strace python3),"
  say "  then run the command again."
  exit 1
fi
# Whether `$1` is among the missing packages.
is_missing() {
  local m
  for m in "${missing[@]}"; do [[ "$m" == "$1" ]] && return 0; done
  return 1
}

# For a user who cannot install: what to ask an administrator for, and what builds meanwhile.
advise() {
  say "$1: ask an administrator to install them, as root:"
  say "  apt-get install ${missing[*]}"
  local d blocking=()
  for d in "${build_debs[@]}"; do is_missing "$d" && blocking+=("$d"); done
  if ((${#blocking[@]})); then
    say "Nothing builds before ${blocking[*]} are there."
    return
  fi
  say "Meanwhile the tracer skladar and the library Grade build with what is there; configuring"
  say "says which parts it leaves out (skladar-grade and skladar-similar need toml++ and CLI11,"
  say "skladar-lsp nlohmann-json) and which tests will be skipped, and why:"
  local tests=1
  for d in "${test_debs[@]}"; do is_missing "$d" && tests=0; done
  if ((tests)); then
    say '  cmake -S . -B build && cmake --build build --parallel "$(nproc)"'
    say '  ctest --test-dir build --output-on-failure --parallel "$(nproc)"'
  else
    say '  cmake -S . -B build -DBUILD_TESTING=OFF && cmake --build build --parallel "$(nproc)"'
    say "(the tests need GoogleTest)."
  fi
}

# A user may install through sudo when it works without a password, or when the user is in a group
# that sudo lets in (then sudo asks for the password).
can_sudo() {
  command -v sudo >/dev/null 2>&1 || return 1
  sudo -n true 2>/dev/null && return 0
  local g
  for g in $(id -nG 2>/dev/null); do
    case "$g" in sudo | wheel | admin) return 0 ;; esac
  done
  return 1
}

apt=(apt-get)
if (($(id -u) != 0)); then
  if ! command -v sudo >/dev/null 2>&1; then
    advise "not root, and sudo is not installed"
    exit 1
  fi
  if ! can_sudo; then
    advise "not root, and sudo does not let $(id -un) in"
    exit 1
  fi
  apt=(sudo apt-get)
fi
say "installing ${missing[*]} with ${apt[*]}"
export DEBIAN_FRONTEND=noninteractive
"${apt[@]}" update -q
"${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
