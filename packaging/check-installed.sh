#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the installed Debian packages as a user meets them. tools (the default): the commands in
# /usr/bin at the changelog's version and without a library search path, the trace and a grading
# of the examples in /usr/share/doc/skladar/examples, every man page rendered without a warning,
# and a C program built against libskladar-grade-dev through pkg-config and through
# find_package(Skladar). page: the playground page of skladar-web with its licence notices, apart,
# since the architecture-dependent packages are also built alone. The autopkgtests
# (debian/tests/installed and debian/tests/web-page) run it; it changes nothing outside its
# scratch folder.
#   packaging/check-installed.sh [tools|page]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
work="$(mktemp -d "${TMPDIR:-/tmp}/skladar-installed.XXXXXX")"
trap 'rm -rf "$work"' EXIT
examples=/usr/share/doc/skladar/examples
check_name=check-installed
source packaging/common.sh
what="${1:-tools}"
[[ "$what" == tools || "$what" == page ]] || fail "usage: packaging/check-installed.sh [tools|page]"

if [[ "$what" == page ]]; then
  echo "-- the playground page and its notices"
  page=/usr/share/skladar/web/playground.html
  [[ -s "$page" ]] && head -c 200 "$page" | grep -qi '<!doctype html' || fail "$page is no web page"
  check_page_notices "$page"
  echo "-- the installed page is fine"
  exit 0
fi

version="$(dpkg-parsechangelog -S Version)"
upstream="${version%-*}"
libdir="usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)"

echo "-- the installed commands"
for command in skladar skladar-grade skladar-similar skladar-lsp; do
  [[ "$(command -v "$command")" == "/usr/bin/$command" ]] || fail "$command is not /usr/bin/$command"
  expect_output "$command $upstream" "$command" --version
done
[[ -f "$examples/reverse.txt" ]] || fail "no examples in $examples"
run_commands /usr/bin
if readelf -d /usr/bin/skladar /usr/bin/skladar-grade /usr/bin/skladar-similar /usr/bin/skladar-lsp |
  grep -E 'RPATH|RUNPATH'; then
  fail "the commands carry a library search path"
fi

echo "-- the installed man pages"
for page in skladar skladar-grade skladar-similar skladar-lsp 3:Grade; do
  section=""
  if [[ "$page" == *:* ]]; then section="${page%%:*}" page="${page#*:}"; fi
  file="$(man -w ${section:+"$section"} "$page")" || fail "man finds no page $page"
  [[ "$file" == /usr/share/man/man*/"$page".*.gz ]] || fail "man finds $page at $file"
  check_man_page "$file"
done

echo "-- a C program built with pkg-config against libskladar-grade-dev"
unset PKG_CONFIG_PATH
expect_output "$upstream" pkg-config --modversion skladar-grade
read -r -a pc_flags <<<"$(pkg-config --cflags --libs skladar-grade)"
quiet cc -std=c99 -Wall -Wextra -Wpedantic -Werror "$root/packaging/consumer/grade_consumer.c" \
  "${pc_flags[@]}" -o "$work/pc_consumer"
grade_examples "$work/pc_consumer"

echo "-- a CMake project with find_package(Skladar) against libskladar-grade-dev"
quiet cmake -S "$root/packaging/consumer" -B "$work/consumer" -DCMAKE_BUILD_TYPE=Release
grep -qx "Skladar_DIR:PATH=/$libdir/cmake/Skladar" "$work/consumer/CMakeCache.txt" ||
  fail "find_package(Skladar) did not find the installed package"
quiet cmake --build "$work/consumer"
grade_examples "$work/consumer/grade_consumer"

echo "-- the installed packages are fine"
