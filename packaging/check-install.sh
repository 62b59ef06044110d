#!/usr/bin/env bash
# Installs Skladar into a temporary prefix and builds its Debian package, then checks what graders
# outside the tool rely on: the exact set of installed files, the commands running from the prefix,
# a C program built through pkg-config and a CMake project built through find_package(Skladar),
# both scoring submissions, clean man pages, and the package's contents.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="$root/build-install"
jobs="$(nproc 2>/dev/null || echo 2)"
work="$(mktemp -d "${TMPDIR:-/tmp}/skladar-install.XXXXXX")"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
examples="$root/examples"

fail() {
  echo "check-install: $*" >&2
  exit 1
}

# Runs a command with its output kept in a log that is shown only when the command fails.
quiet() {
  if ! "$@" >"$work/log" 2>&1; then
    cat "$work/log" >&2
    fail "failed: $*"
  fi
}

# Fails unless a command's standard output is exactly the expected text.
expect_output() {
  local expected="$1" actual
  shift
  actual="$("$@")" || fail "failed: $*"
  [[ "$actual" == "$expected" ]] || fail "$*: printed '$actual', expected '$expected'"
}

# Grades the reversal examples and one program that is no reversal with a grader program, which
# checks each score itself; the report files go to the work directory.
grade_examples() {
  local grader="$1"
  "$grader" "$examples/reverse.stack" "$examples/reverse.txt" "$work/report1.txt" 10 ||
    fail "$grader: wrong score"
  "$grader" "$examples/reverse_mark.stack" "$examples/reverse_mark.txt" "$work/report2.txt" 7 ||
    fail "$grader: wrong score"
  "$grader" "$examples/reverse.stack" "$examples/sum.txt" "$work/report3.txt" 0 ||
    fail "$grader: wrong score"
}

echo "-- configure and build $build"
quiet cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
quiet cmake --build "$build" -j "$jobs"
libdir="$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
[[ -n "$libdir" && -n "$version" ]] || fail "no library directory or version in the cache"

echo "-- install into a temporary prefix"
quiet cmake --install "$build" --prefix "$prefix"
expected_files="$(sort <<EOF
bin/skladar
bin/skladar-grade
include/skladar/grade.h
$libdir/cmake/Skladar/SkladarConfig.cmake
$libdir/cmake/Skladar/SkladarConfigVersion.cmake
$libdir/cmake/Skladar/SkladarTargets-release.cmake
$libdir/cmake/Skladar/SkladarTargets.cmake
$libdir/libskladar_grade.so
$libdir/libskladar_grade.so.1
$libdir/libskladar_grade.so.$version
$libdir/pkgconfig/skladar-grade.pc
share/man/man1/skladar-grade.1
share/man/man1/skladar.1
EOF
)"
installed_files="$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort)"
if [[ "$installed_files" != "$expected_files" ]]; then
  diff <(echo "$expected_files") <(echo "$installed_files") >&2 || true
  fail "the installed files differ from the expected ones (< expected, > installed)"
fi
[[ -L "$prefix/$libdir/libskladar_grade.so" && -L "$prefix/$libdir/libskladar_grade.so.1" ]] ||
  fail "the unversioned library names are not symbolic links"
soname="$(readelf -d "$prefix/$libdir/libskladar_grade.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')"
[[ "$soname" == libskladar_grade.so.1 ]] || fail "SONAME is '$soname'"

echo "-- run the installed commands"
expect_output "  36   6                 jnz(end)                   (3) 3 2 1" \
  sh -c '"$1" "$2" 1 2 3 3 | tail -n 1' sh "$prefix/bin/skladar" "$examples/reverse.txt"
expect_output 10 "$prefix/bin/skladar-grade" "$examples/reverse.stack" "$examples/reverse.txt" \
  "$work/report.txt"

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
for page in skladar skladar-grade; do
  file="$prefix/share/man/man1/$page.1"
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" >"$work/$page.txt" 2>"$work/$page.err" ||
    fail "man could not render $page.1"
  [[ ! -s "$work/$page.err" ]] || { cat "$work/$page.err" >&2; fail "$page.1 renders with warnings"; }
  grep -q '^NAME' "$work/$page.txt" || fail "$page.1 rendered without a NAME section"
done

echo "-- Debian package"
(cd "$build" && quiet cpack -G DEB -B "$work/deb")
debs=("$work"/deb/*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || fail "cpack made no single .deb"
deb="${debs[0]}"
echo "$(basename "$deb"): Depends: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -c "$deb" | tee "$work/contents.txt"
for entry in usr/bin/skladar usr/bin/skladar-grade "usr/$libdir/libskladar_grade.so.$version" \
  "usr/$libdir/libskladar_grade.so.1" usr/include/skladar/grade.h \
  "usr/$libdir/pkgconfig/skladar-grade.pc" "usr/$libdir/cmake/Skladar/SkladarConfig.cmake" \
  usr/share/man/man1/skladar.1 usr/share/man/man1/skladar-grade.1; do
  grep -q " \./$entry\( ->.*\)\?\$" "$work/contents.txt" || fail "the package lacks /$entry"
done
if grep -E '\.a$|skladar_tests' "$work/contents.txt"; then
  fail "the package holds static libraries or tests"
fi
# The unpacked package works where it lands, like the prefix did.
dpkg-deb -x "$deb" "$work/unpacked"
expect_output 7 "$work/unpacked/usr/bin/skladar-grade" "$examples/reverse_mark.stack" \
  "$examples/reverse_mark.txt" "$work/report.txt"

echo "-- installed tree and package are fine"
