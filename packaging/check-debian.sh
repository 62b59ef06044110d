#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the Debian packages the way a distribution builds them, in a clean root of a Debian
# release (CI's roots package-12 and package-13: .ci/jobs/package.sh runs the steps in this order).
# Each step takes the source package DSC (packaging/source-package.sh makes it) and a folder DIR
# that the build step fills:
#   check-debian.sh [--arch-only] build DSC DIR
#       as a user who is not root, without network: unpacks DSC twice, into DIR/first and
#       DIR/second/another-folder, and builds it in each with dpkg-buildpackage -us -uc (with
#       --arch-only, -B: only the architecture-dependent packages), the second at the same time
#       without the tests (DEB_BUILD_OPTIONS=nocheck). Fails unless the first build ran the tests,
#       the two builds made the same packages to the byte, and debian/rules clean takes the first
#       tree back to the unpacked source.
#   check-debian.sh [--arch-only] lintian DSC DIR
#       lintian --pedantic on DSC and the build's .changes: any tag but an experimental one fails
#       (but for newer-standards-version alone, from a lintian older than the package's Policy).
#   check-debian.sh [--arch-only] contents DSC DIR
#       each package holds its files and documentation, at the source's version; skladar-web holds
#       the page, with its licence notices.
#   check-debian.sh [--arch-only] installed DSC DIR
#       as root: the autopkgtests (debian/tests, autopkgtest with the null virt-server: installed,
#       and web-page but with --arch-only) on the packages built, then every package and whatever the test installed purged again; fails
#       unless the purge is clean and leaves the packages' files and the machine's package list as
#       they were.
set -euo pipefail
arch_only=""
if [[ "${1:-}" == --arch-only ]]; then
  arch_only=1
  shift
fi
(($# == 3)) || {
  echo "usage: packaging/check-debian.sh [--arch-only] build|lintian|contents|installed DSC DIR" >&2
  exit 2
}
what="$1"
dsc="$(realpath "$2")"
mkdir -p "$3"
out="$(cd "$3" && pwd)"
cd "$(dirname "$0")/.."
work="$(mktemp -d "${TMPDIR:-/tmp}/skladar-debian.XXXXXX")"
trap 'rm -rf "$work"' EXIT
examples="$PWD/examples"
check_name="check-debian $what"
source packaging/common.sh

version="$(sed -n 's/^Version: //p' "$dsc")"
upstream="${version%-*}"
multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
arch="$(dpkg-architecture -qDEB_HOST_ARCH)"
libdir="usr/lib/$multiarch"
soversion="${version%%.*}"
first="$out/first"
second="$out/second/another-folder"
tree="$first/skladar-$upstream"
changes="$first/skladar_${version}_$arch.changes"
# The binary packages of debian/control that the build makes, each as NAME_ARCH.
mapfile -t packages < <(awk -v arch="$arch" -v arch_only="$arch_only" '
  /^Package:/ { p = $2 }
  /^Architecture:/ && p != "" { if ($2 != "all") print p "_" arch; else if (!arch_only) print p "_all"; p = "" }
' debian/control)
deb() { echo "$first/${1%_*}_${version}_${1##*_}.deb"; }

# Unpacks the source package into folder $1 and builds it there with the options $2.
build_in() {
  mkdir -p "$1"
  (cd "$1" && dpkg-source -x "$dsc" "skladar-$upstream" >/dev/null) || return 1
  (cd "$1/skladar-$upstream" && find . -type f | sort) >"$1/files-before"
  (cd "$1/skladar-$upstream" && DEB_BUILD_OPTIONS="$2" dpkg-buildpackage -us -uc ${arch_only:+-B}) \
    >"$1/build.log" 2>&1
}

build() {
  [[ $(id -u) != 0 ]] || fail "builds as a user who is not root"
  local jobs first_status=0 second_status=0 second_pid count=0 name d
  jobs="$(nproc)"
  rm -rf "$out/first" "$out/second"
  echo "-- as $(id -un) (uid $(id -u)), from the files of $(basename "$dsc"):"
  awk '/^Files:/ { f = 1; next } f && /^ / { print "  " $3 } f && !/^ / { exit }' "$dsc"
  if getent hosts deb.debian.org >/dev/null 2>&1 || ip -o route 2>/dev/null | grep -q .; then
    echo "the network is reachable; the builds must be made without it" >&2
  else
    echo "-- without network: no route and no name resolves"
  fi
  echo "-- two builds in different folders: dpkg-buildpackage -us -uc ${arch_only:+-B}"
  build_in "$second" "parallel=$(((jobs + 1) / 2)) nocheck" &
  second_pid=$!
  build_in "$first" "parallel=$jobs" || first_status=$?
  wait "$second_pid" || second_status=$?
  if ((first_status != 0)); then
    tail -n 150 "$first/build.log" >&2
    fail "the package build failed (its log: $first/build.log)"
  fi
  if ((second_status != 0)); then
    tail -n 150 "$second/build.log" >&2
    fail "the second package build failed (its log: $second/build.log)"
  fi
  grep -E '^[0-9]+% tests passed' "$first/build.log" || fail "the build ran no test"

  echo "-- the two builds are the same bytes"
  for d in "$first"/*.deb; do
    name="$(basename "$d")"
    [[ -f "$second/$name" ]] || fail "the second build made no $name"
    cmp -s "$d" "$second/$name" || fail "$name differs between the two builds (diffoscope shows how)"
    count=$((count + 1))
  done
  [[ "$(ls "$second"/*.deb | wc -l)" == "$count" ]] || fail "the builds made different packages"
  echo "$count packages identical"

  echo "-- debian/rules clean takes the build tree back to the unpacked source"
  (cd "$tree" && quiet debian/rules clean)
  (cd "$tree" && find . -type f | sort) >"$first/files-after"
  expect_lines "$(cat "$first/files-before")" "$(cat "$first/files-after")" \
    "the files left after debian/rules clean"
}

lintian_step() {
  local status=0
  echo "-- lintian $(lintian --version | awk '{print $2}') on $(basename "$dsc") and $(basename "$changes")"
  lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$dsc" "$changes" \
    >"$work/lintian.log" 2>&1 || status=$?
  grep -v '^running with root privileges' "$work/lintian.log" || true
  # The package follows the Policy of Debian 13's lintian; an older lintian (Debian 12's) knows
  # no such Standards-Version, and says so with this tag alone, which is no fault of the package.
  if ((status != 0)) && grep -qE '^[A-Z]: .*newer-standards-version' "$work/lintian.log" &&
    ! grep -E '^[A-Z]: ' "$work/lintian.log" | grep -qv 'newer-standards-version'; then
    echo "no tag but newer-standards-version: this lintian predates the package's Standards-Version"
    return 0
  fi
  ((status == 0)) || fail "lintian reports tags (exit status $status)"
  echo "no tags"
}

# Every file of package $1 (NAME_ARCH) but its /usr/share/doc/ folder, as dpkg-deb lists it.
package_files() {
  dpkg-deb -c "$(deb "$1")" | awk '{print $6}' | sed 's|^\./||' |
    grep -v -e '^$' -e '/$' -e '^usr/share/doc/' | sort
}

contents() {
  local p d f listing page
  echo "-- the packages, at version $version"
  for p in "${packages[@]}"; do
    d="$(deb "$p")"
    [[ -f "$d" ]] || fail "no package ${p%_*} was built ($(basename "$d"))"
    [[ "$(dpkg-deb -f "$d" Version)" == "$version" ]] || fail "${p%_*} is not at version $version"
    echo "$(basename "$d"): Depends: $(dpkg-deb -f "$d" Depends)"
  done
  [[ "$(ls "$first"/*.deb | grep -cv -- '-dbgsym_')" == "${#packages[@]}" ]] ||
    fail "the build made other packages than ${packages[*]} (and their -dbgsym packages)"

  echo "-- the files of each package"
  expect_lines "$(sort <<EOF
usr/bin/skladar
usr/bin/skladar-grade
usr/bin/skladar-similar
usr/share/man/man1/skladar-grade.1.gz
usr/share/man/man1/skladar-similar.1.gz
usr/share/man/man1/skladar.1.gz
usr/share/lintian/overrides/skladar
EOF
)" "$(package_files "skladar_$arch")" "the files of skladar"
  expect_lines "$(sort <<EOF
$libdir/libskladar_grade.so.$soversion
$libdir/libskladar_grade.so.$upstream
usr/share/lintian/overrides/libskladar-grade$soversion
EOF
)" "$(package_files "libskladar-grade${soversion}_$arch")" "the files of libskladar-grade$soversion"
  expect_lines "$(sort <<EOF
$libdir/cmake/Skladar/SkladarConfig.cmake
$libdir/cmake/Skladar/SkladarConfigVersion.cmake
$libdir/cmake/Skladar/SkladarTargets-none.cmake
$libdir/cmake/Skladar/SkladarTargets.cmake
$libdir/libskladar_grade.so
$libdir/pkgconfig/skladar-grade.pc
usr/include/skladar/grade.h
usr/share/man/man3/Grade.3.gz
usr/share/lintian/overrides/libskladar-grade-dev
EOF
)" "$(package_files "libskladar-grade-dev_$arch")" "the files of libskladar-grade-dev"
  expect_lines "$(sort <<EOF
usr/bin/skladar-lsp
usr/share/man/man1/skladar-lsp.1.gz
usr/share/lintian/overrides/skladar-lsp
EOF
)" "$(package_files "skladar-lsp_$arch")" "the files of skladar-lsp"

  echo "-- the documentation"
  for f in skladar:usr/share/doc/skladar/changelog.gz skladar:usr/share/doc/skladar/examples/reverse.txt \
    skladar-web:usr/share/doc/skladar-web/README.Debian skladar-web:usr/share/doc/skladar-web/copyright; do
    [[ -z "$arch_only" || "${f%%:*}" != skladar-web ]] || continue
    d=("$first/${f%%:*}_${version}"_*.deb)
    listing="$(dpkg-deb -c "${d[0]}")"
    grep -q " \./${f#*:}\$" <<<"$listing" || fail "${f%%:*} has no /${f#*:}"
  done

  [[ -z "$arch_only" ]] || return 0
  echo "-- skladar-web: the page and its notices"
  expect_lines "$(sort <<EOF
usr/share/lintian/overrides/skladar-web
usr/share/skladar/web/playground.html
EOF
)" "$(package_files skladar-web_all)" "the files of skladar-web"
  dpkg-deb -x "$(deb skladar-web_all)" "$work/web"
  page="$work/web/usr/share/skladar/web/playground.html"
  head -c 200 "$page" | grep -qi '<!doctype html' || fail "the page of skladar-web is no web page"
  check_page_notices "$page"
}

installed_packages() { dpkg-query -W -f='${Package}\n' | sort; }

installed() {
  local p t debs=() names=() tests status=0 left
  [[ $(id -u) == 0 ]] || fail "installs the packages: run it as root"
  for p in "${packages[@]}"; do
    debs+=("$(deb "$p")") names+=("${p%_*}")
  done
  ! dpkg-query -W "${names[@]}" >/dev/null 2>&1 || fail "Skladar's packages are installed already"
  installed_packages >"$out/before-test"
  echo "-- autopkgtest (debian/tests) with the null virt-server"
  # Without skladar-web (--arch-only) the page's test has nothing to test.
  tests=(installed)
  [[ -n "$arch_only" ]] || tests+=(web-page)
  autopkgtest --no-built-binaries "${tests[@]/#/--test-name=}" "$tree/" "${debs[@]}" -- null \
    >"$out/autopkgtest.log" 2>&1 || status=$?
  grep -E '^[a-z-]+ +(PASS|FAIL|SKIP|FLAKY)' "$out/autopkgtest.log" || true

  echo "-- purging the packages and what the test installed"
  mapfile -t new < <(comm -13 "$out/before-test" <(installed_packages))
  if ((${#new[@]})); then
    apt-get purge -y -q "${new[@]}" >"$out/purge.log" 2>&1 || { cat "$out/purge.log"; fail "the purge failed"; }
    ! grep -E '^(dpkg: warning|W: |E: )' "$out/purge.log" || fail "the purge warns"
    echo "purged: ${new[*]}"
  fi
  if ((status != 0)); then
    cat "$out/autopkgtest.log" >&2
    fail "the autopkgtest failed (exit status $status)"
  fi
  for t in "${tests[@]}"; do
    grep -qE "^$t +PASS" "$out/autopkgtest.log" || fail "the autopkgtest $t did not pass"
  done
  for p in "${names[@]}"; do
    ! dpkg-query -W "$p" >/dev/null 2>&1 || fail "$p is still known to dpkg after the purge"
  done
  left="$(for d in "${debs[@]}"; do dpkg-deb -c "$d"; done | awk '$1 !~ /^d/ {print $6}' |
    sed 's|^\.||' | while read -r f; do [[ -e "$f" || -L "$f" ]] && echo "$f"; done || true)"
  [[ -z "$left" ]] || fail "files of the packages are left after the purge: $left"
  cmp -s "$out/before-test" <(installed_packages) ||
    fail "the packages of the machine are not those before the test"
  echo "every package purged; no file left"
}

case "$what" in
  build) build ;;
  lintian) lintian_step ;;
  contents) contents ;;
  installed) installed ;;
  *) fail "no step $what (build, lintian, contents, installed)" ;;
esac
echo "-- $what: fine"
