#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what building Skladar and running its tests need and the machine lacks, as Debian
# packages: a C++ compiler, CMake, toml++ and CLI11 (the class form of skladar-grade), nlohmann-json
# (skladar-lsp), GoogleTest and strace (the tests). Does nothing, silently, when everything is there: a library that CMake
# finds elsewhere (a prefix of your own in CMAKE_PREFIX_PATH, say) counts as there. Off Debian it
# names what to install and fails, so that the command it starts stops before configuring.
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
  "libtomlplusplus-dev|tomlplusplus|-|toml++, which reads exercise files"
  "libcli11-dev|CLI11|-|CLI11, which reads skladar-grade's command line"
  "nlohmann-json3-dev|nlohmann_json|-|nlohmann-json, which skladar-lsp speaks JSON-RPC with"
  "libgtest-dev|GTest|-|GoogleTest, which the tests are written in"
  "strace|-|strace|strace, which the tests inject read errors with"
)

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
  say "  g++ cmake tomlplusplus-devel cli11-devel gtest-devel strace), then run the command again."
  exit 1
fi
apt=(apt-get)
if (($(id -u) != 0)); then
  if ! command -v sudo >/dev/null 2>&1; then
    say "not root and no sudo: run as root  apt-get install ${missing[*]}"
    exit 1
  fi
  apt=(sudo apt-get)
fi
say "installing ${missing[*]} with ${apt[*]}"
export DEBIAN_FRONTEND=noninteractive
"${apt[@]}" update -q
"${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
