#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages the way a distribution does (dpkg-buildpackage -us -uc -b in a copy of
# the checkout, so the checkout stays clean), fails on any lintian error or warning, checks what
# each package holds, installs them on this machine, checks the installed commands, man pages and
# a C program built against the -dev package through pkg-config and through find_package(Skladar),
# and removes them again. Needs root for the install, as on CI.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
work="$(mktemp -d "${TMPDIR:-/tmp}/skladar-debian.XXXXXX")"
examples="$root/examples"
check_name=check-debian
source packaging/common.sh

packaging/check-version.sh
version="$(dpkg-parsechangelog -S Version)"
multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
arch="$(dpkg-architecture -qDEB_HOST_ARCH)"
libdir="usr/lib/$multiarch"
mapfile -t packages < <(sed -n 's/^Package: //p' debian/control)

installed() {
  dpkg-query -W -f='${Status}\n' "$@" 2>/dev/null | grep -q 'install ok installed'
}

remove_packages() {
  local present=() p
  for p in "${packages[@]}"; do
    if installed "$p"; then present+=("$p"); fi
  done
  ((${#present[@]} == 0)) || apt-get purge -y -q -o DPkg::Lock::Timeout=300 "${present[@]}" \
    >"$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; echo "$check_name: purge failed" >&2; }
}

cleanup() {
  if [[ -n "${we_installed:-}" ]]; then remove_packages; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

echo "-- copy the checkout"
src="$work/skladar-$version"
mkdir "$src"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [[ -e "$f" || -L "$f" ]] && printf '%s\0' "$f"; done |
  tar --null -T - -cf - | tar -xf - -C "$src"

echo "-- source package"
(cd "$work" && quiet dpkg-source -b "skladar-$version")

# The page of skladar-web is built with the editor libraries that web/package-lock.json pins:
# those of the checkout when they are installed, else installed here from the lockfile.
if [[ -d "$root/web/node_modules" ]]; then
  cp -a "$root/web/node_modules" "$src/web/"
else
  quiet npm ci --prefix "$src/web" --no-audit --no-fund
fi
(cd "$src" && find . -type f | sort) >"$work/files-before"

echo "-- binary packages: dpkg-buildpackage -us -uc -b"
if ! (cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc -b) \
  >"$work/build.log" 2>&1; then
  tail -n 150 "$work/build.log" >&2
  fail "the package build failed"
fi
grep -E '^(100% tests passed|[0-9]+% tests passed)' "$work/build.log" || fail "the build ran no test"
changes="$work/skladar_${version}_$arch.changes"

echo "-- the build tree cleans back to the checkout"
(cd "$src" && quiet dpkg-buildpackage -T clean)
(cd "$src" && find . -type f | sort) >"$work/files-after"
expect_lines "$(cat "$work/files-before")" "$(cat "$work/files-after")" \
  "the files left after debian/rules clean"

echo "-- lintian"
# On the source package and on every binary package: errors and warnings fail, informational
# tags are shown.
lintian_status=0
lintian --fail-on error,warning --display-info "$work/skladar_$version.dsc" "$changes" \
  >"$work/lintian.log" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
((lintian_status == 0)) || fail "lintian reports errors or warnings (exit status $lintian_status)"

echo "-- package contents"
# Every file of a package but its /usr/share/doc/ folder, as dpkg-deb lists it.
contents() {
  dpkg-deb -c "$work/$1_${version}_$2.deb" | awk '{print $6}' | sed 's|^\./||' |
    grep -v -e '^$' -e '/$' -e '^usr/share/doc/' | sort
}
expect_lines "$(sort <<EOF
usr/bin/skladar
usr/bin/skladar-grade
usr/bin/skladar-similar
usr/share/man/man1/skladar-grade.1.gz
usr/share/man/man1/skladar-similar.1.gz
usr/share/man/man1/skladar.1.gz
EOF
)" "$(contents skladar "$arch")" "the files of skladar"
expect_lines "$(sort <<EOF
$libdir/libskladar_grade.so.${version%%.*}
$libdir/libskladar_grade.so.$version
EOF
)" "$(contents "libskladar-grade${version%%.*}" "$arch")" "the files of libskladar-grade${version%%.*}"
expect_lines "$(sort <<EOF
$libdir/cmake/Skladar/SkladarConfig.cmake
$libdir/cmake/Skladar/SkladarConfigVersion.cmake
$libdir/cmake/Skladar/SkladarTargets-none.cmake
$libdir/cmake/Skladar/SkladarTargets.cmake
$libdir/libskladar_grade.so
$libdir/pkgconfig/skladar-grade.pc
usr/include/skladar/grade.h
usr/share/man/man3/Grade.3.gz
EOF
)" "$(contents libskladar-grade-dev "$arch")" "the files of libskladar-grade-dev"
expect_lines "$(sort <<EOF
usr/bin/skladar-lsp
usr/share/man/man1/skladar-lsp.1.gz
EOF
)" "$(contents skladar-lsp "$arch")" "the files of skladar-lsp"
expect_lines "$(sort <<EOF
usr/share/lintian/overrides/skladar-web
usr/share/skladar/web/playground.html
EOF
)" "$(contents skladar-web all)" "the files of skladar-web"
debs=()
for p in "${packages[@]}"; do
  deb=("$work/${p}_${version}"_*.deb)
  [[ -f "${deb[0]}" ]] || fail "no package $p was built"
  [[ "$(dpkg-deb -f "${deb[0]}" Version)" == "$version" ]] || fail "$p is not at version $version"
  echo "$(basename "${deb[0]}"): Depends: $(dpkg-deb -f "${deb[0]}" Depends)"
  debs+=("${deb[0]}")
done

echo "-- install"
if installed "${packages[@]}"; then
  echo "removing Skladar packages left installed by an earlier run"
  we_installed=1
  remove_packages
fi
we_installed=1
quiet apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=300 "${debs[@]}"

echo "-- the installed commands"
for command in skladar skladar-grade skladar-similar skladar-lsp; do
  [[ "$(command -v "$command")" == "/usr/bin/$command" ]] || fail "$command is not /usr/bin/$command"
  expect_output "$command $version" "$command" --version
done
run_commands /usr/bin
if readelf -d /usr/bin/skladar /usr/bin/skladar-grade /usr/bin/skladar-similar /usr/bin/skladar-lsp |
  grep -E "RPATH|RUNPATH"; then
  fail "the commands carry a library search path"
fi

page=/usr/share/skladar/web/playground.html
[[ -s "$page" ]] && head -c 200 "$page" | grep -qi '<!doctype html' || fail "$page is no web page"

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
expect_output "$version" pkg-config --modversion skladar-grade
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

echo "-- remove"
remove_packages
we_installed=""
! installed "${packages[@]}" || fail "the packages are still installed"
[[ ! -e /usr/bin/skladar && ! -e "/$libdir/libskladar_grade.so.${version%%.*}" ]] ||
  fail "files are left after the purge"

echo "-- Debian packages are fine"
