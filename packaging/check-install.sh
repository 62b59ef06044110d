#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs Skladar into a temporary prefix with cmake --install and checks what graders outside the
# tool rely on: the exact set of installed files, the commands running from the prefix, a C program
# built through pkg-config and a CMake project built through find_package(Skladar), both scoring
# submissions, and clean man pages. packaging/check-debian.sh does the same for the Debian packages.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="$root/build-install"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
work="$(mktemp -d "${TMPDIR:-/tmp}/skladar-install.XXXXXX")"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
examples="$root/examples"
check_name=check-install
source packaging/common.sh

echo "-- configure and build $build"
quiet cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
quiet cmake --build "$build" -j "$jobs"
libdir="$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
[[ -n "$libdir" && -n "$version" ]] || fail "no library directory or version in the cache"

echo "-- install into a temporary prefix"
quiet cmake --install "$build" --prefix "$prefix"
expected_files="$(sort <<EOF_FILES
bin/skladar
bin/skladar-grade
bin/skladar-similar
bin/skladar-lsp
include/skladar/grade.h
$libdir/cmake/Skladar/SkladarConfig.cmake
$libdir/cmake/Skladar/SkladarConfigVersion.cmake
$libdir/cmake/Skladar/SkladarTargets-release.cmake
$libdir/cmake/Skladar/SkladarTargets.cmake
$libdir/libskladar_grade.so
$libdir/libskladar_grade.so.${version%%.*}
$libdir/libskladar_grade.so.$version
$libdir/pkgconfig/skladar-grade.pc
share/man/man1/skladar-grade.1
share/man/man1/skladar-lsp.1
share/man/man1/skladar-similar.1
share/man/man1/skladar.1
share/man/man3/Grade.3
EOF_FILES
)"
expect_lines "$expected_files" "$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort)" \
  "the installed files"
[[ -L "$prefix/$libdir/libskladar_grade.so" && -L "$prefix/$libdir/libskladar_grade.so.1" ]] ||
  fail "the unversioned library names are not symbolic links"
soname="$(readelf -d "$prefix/$libdir/libskladar_grade.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')"
[[ "$soname" == "libskladar_grade.so.${version%%.*}" ]] || fail "SONAME is '$soname'"

echo "-- run the installed commands"
run_commands "$prefix/bin"

echo "-- a C program built with pkg-config"
export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
expect_output "$version" pkg-config --modversion skladar-grade
read -r -a pc_flags <<<"$(pkg-config --cflags --libs skladar-grade)"
quiet cc -std=c99 -Wall -Wextra -Wpedantic -Werror "$root/packaging/consumer/grade_consumer.c" \
  "${pc_flags[@]}" -o "$work/pc_consumer"
LD_LIBRARY_PATH="$(pkg-config --variable=libdir skladar-grade)" grade_examples "$work/pc_consumer"

echo "-- a CMake project with find_package(Skladar)"
quiet cmake -S "$root/packaging/consumer" -B "$work/consumer" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix"
quiet cmake --build "$work/consumer"
grade_examples "$work/consumer/grade_consumer"

echo "-- man pages"
for page in "$prefix"/share/man/man*/*; do
  check_man_page "$page"
done

echo "-- installed tree is fine"
