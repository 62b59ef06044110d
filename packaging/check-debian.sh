#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages the way a distribution does: the source package of the checkout
# (packaging/source-package.sh), unpacked twice in different folders and built in each with
# dpkg-buildpackage, without network (unshare -n) and with an empty npm cache; the second build
# runs beside the first, without the tests. Fails unless the two builds are the same bytes, the
# build tree cleans back to the unpacked source, lintian --pedantic finds nothing (error, warning,
# info or pedantic), each package holds what it should and the shipped page is the one the
# browser tests ran on (when this checkout built it). Then runs the autopkgtest
# (debian/tests: packaging/check-installed.sh) on this machine, which installs the packages, and
# leaves the machine as it was: the packages and whatever the test installed are purged again.
# Needs root, as on CI.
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
upstream="${version%-*}"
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

# Purges the packages installed since the list $work/before-test was taken.
remove_new_packages() {
  local new
  mapfile -t new < <(comm -13 "$work/before-test" <(dpkg-query -W -f='${Package}\n' | sort))
  ((${#new[@]} == 0)) || apt-get purge -y -q -o DPkg::Lock::Timeout=300 "${new[@]}" \
    >"$work/purge-new.log" 2>&1 || { cat "$work/purge-new.log" >&2; echo "$check_name: purge failed" >&2; }
}

cleanup() {
  if [[ -n "${we_installed:-}" ]]; then remove_packages; remove_new_packages; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

echo "-- source package: packaging/source-package.sh"
quiet packaging/source-package.sh "$work/source"
dsc="$work/source/skladar_$version.dsc"

# Unpacks the source package into folder $1 and builds it there offline with the options $2;
# the log is $1/build.log.
build_in() {
  mkdir -p "$1"
  (cd "$1" && dpkg-source -x "$dsc" "skladar-$upstream" >/dev/null 2>&1) || return 1
  (cd "$1/skladar-$upstream" && find . -type f | sort) >"$1/files-before"
  mkdir -p "$1/npm-cache" "$1/home"
  (cd "$1/skladar-$upstream" &&
    unshare -n env HOME="$1/home" npm_config_cache="$1/npm-cache" npm_config_offline=true \
      DEB_BUILD_OPTIONS="$2" dpkg-buildpackage -us -uc -b) >"$1/build.log" 2>&1
}

echo "-- two offline builds in different folders: dpkg-buildpackage -us -uc -b"
first="$work/first"
second="$work/second/another-folder"
build_in "$second" "parallel=$(((jobs + 1) / 2)) nocheck" &
second_pid=$!
first_status=0
build_in "$first" "parallel=$jobs" || first_status=$?
second_status=0
wait "$second_pid" || second_status=$?
if ((first_status != 0)); then
  tail -n 150 "$first/build.log" >&2
  fail "the package build failed"
fi
if ((second_status != 0)); then
  tail -n 150 "$second/build.log" >&2
  fail "the second package build failed"
fi
grep -E '^[0-9]+% tests passed' "$first/build.log" || fail "the build ran no test"
changes="$first/skladar_${version}_$arch.changes"

echo "-- the two builds are the same bytes"
count=0
for deb in "$first"/*.deb; do
  name="$(basename "$deb")"
  [[ -f "$second/$name" ]] || fail "the second build made no $name"
  cmp -s "$deb" "$second/$name" || fail "$name differs between the two builds (diffoscope shows how)"
  count=$((count + 1))
done
[[ "$(ls "$second"/*.deb | wc -l)" == "$count" ]] || fail "the builds made different packages"
echo "$count packages identical"

echo "-- the build tree cleans back to the unpacked source"
(cd "$first/skladar-$upstream" && quiet dpkg-buildpackage -T clean)
(cd "$first/skladar-$upstream" && find . -type f | sort) >"$first/files-after"
expect_lines "$(cat "$first/files-before")" "$(cat "$first/files-after")" \
  "the files left after debian/rules clean"
work_debs="$first"

echo "-- lintian"
# On the source package and on every binary package, pedantic: any tag but an experimental one
# fails.
lintian_status=0
lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$dsc" "$changes" \
  >"$work/lintian.log" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
((lintian_status == 0)) || fail "lintian reports tags (exit status $lintian_status)"

echo "-- package contents"
# Every file of a package but its /usr/share/doc/ folder, as dpkg-deb lists it.
contents() {
  dpkg-deb -c "$work_debs/$1_${version}_$2.deb" | awk '{print $6}' | sed 's|^\./||' |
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
$libdir/libskladar_grade.so.$upstream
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
  deb=("$work_debs/${p}_${version}"_*.deb)
  [[ -f "${deb[0]}" ]] || fail "no package $p was built"
  [[ "$(dpkg-deb -f "${deb[0]}" Version)" == "$version" ]] || fail "$p is not at version $version"
  echo "$(basename "${deb[0]}"): Depends: $(dpkg-deb -f "${deb[0]}" Depends)"
  debs+=("${deb[0]}")
done

echo "-- the documentation"
for f in skladar:usr/share/doc/skladar/changelog.gz skladar:usr/share/doc/skladar/examples/reverse.txt \
  skladar-web:usr/share/doc/skladar-web/README.Debian; do
  deb=("$work_debs/${f%%:*}_${version}"_*.deb)
  listing="$(dpkg-deb -c "${deb[0]}")"
  grep -q " \./${f#*:}\$" <<<"$listing" || fail "${f%%:*} has no /${f#*:}"
done

echo "-- the shipped page is the one the browser tests ran on"
page="$work/page"
dpkg-deb -x "$work_debs/skladar-web_${version}_all.deb" "$page"
tested=""
for candidate in "$root/build/web-playground/playground.html" "$root/build-web/playground.html"; do
  [[ -f "$candidate" ]] && tested="$candidate" && break
done
if [[ -n "$tested" ]]; then
  cmp "$tested" "$page/usr/share/skladar/web/playground.html" ||
    fail "the page of skladar-web is not $tested"
  echo "the same bytes as $tested"
else
  echo "no page of this checkout to compare with"
fi

echo "-- autopkgtest on this machine (debian/tests), then everything it installed purged"
if installed "${packages[@]}"; then
  echo "removing Skladar packages left installed by an earlier run"
  remove_packages
fi
dpkg-query -W -f='${Package}\n' | sort >"$work/before-test"
we_installed=1
test_status=0
autopkgtest --no-built-binaries "$first/skladar-$upstream/" "${debs[@]}" -- null \
  >"$work/autopkgtest.log" 2>&1 || test_status=$?
remove_packages
remove_new_packages
we_installed=""
if ((test_status != 0)); then
  cat "$work/autopkgtest.log" >&2
  fail "the autopkgtest failed (exit status $test_status)"
fi
grep -E '^installed +PASS' "$work/autopkgtest.log" || fail "the autopkgtest ran no test"
! installed "${packages[@]}" || fail "the packages are still installed"
[[ ! -e /usr/bin/skladar && ! -e "/$libdir/libskladar_grade.so.${version%%.*}" ]] ||
  fail "files are left after the purge"
cmp -s "$work/before-test" <(dpkg-query -W -f='${Package}\n' | sort) ||
  fail "the packages of this machine are not those before the test"

echo "-- Debian packages are fine"
