#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that every place that states the release agrees with the CMake project version, the one
# place it is set: the top entry of debian/changelog (the upstream version and a Debian revision,
# dated no later than now), the newest release of CHANGELOG.md (dated no later than that entry), the footer of every man page, and, given a build directory, the --version of both
# commands, the pkg-config file, the CMake package version file and the library's SONAME.
# Usage: packaging/check-version.sh [BUILD-DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

complain() {
  echo "check-version: $*" >&2
  status=1
}

version="$(sed -n 's/^project(Skladar VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)"
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || { complain "no project version in CMakeLists.txt"; exit 1; }
major="${version%%.*}"

debian_version="$(dpkg-parsechangelog -S Version)"
[[ "$debian_version" =~ ^$version-[1-9][0-9]*$ ]] ||
  complain "debian/changelog is at $debian_version, not the project's $version with a Debian revision"
# A date in the future would keep a build's file times from being clamped to it.
debian_time="$(dpkg-parsechangelog -S Timestamp)"
((debian_time <= $(date +%s))) ||
  complain "debian/changelog's newest entry is dated in the future: $(dpkg-parsechangelog -S Date)"
debian_date="$(date -u -d "@$debian_time" +%F)"

release="$(grep -m1 -E '^## \[[0-9]+\.[0-9]+\.[0-9]+\] - ' CHANGELOG.md || true)"
release_date="${release##* - }"
[[ "$release" == "## [$version] - $release_date" && ! "$release_date" > "$debian_date" ]] ||
  complain "CHANGELOG.md's newest release is '$release', expected '## [$version] - DATE' with DATE no later than $debian_date"

for page in man/*.[1-9]; do
  grep -q "^\.TH .* \"Skladar $version\" " "$page" ||
    complain "$page: the .TH line does not name Skladar $version"
done

grep -q "^Package: libskladar-grade$major\$" debian/control ||
  complain "debian/control has no package libskladar-grade$major for SONAME version $major"
grep -q "^libskladar_grade.so.$major libskladar-grade$major " debian/libskladar-grade1.symbols ||
  complain "debian/libskladar-grade1.symbols is not for libskladar_grade.so.$major"

if (($# > 0)); then
  build="$1"
  for command in skladar skladar-grade; do
    out="$("$build/$command" --version)" || complain "$command --version failed"
    [[ "$out" == *"$version"* ]] || complain "$command --version printed '$out'"
  done
  grep -qx "Version: $version" "$build/packaging/skladar-grade.pc" ||
    complain "skladar-grade.pc does not hold Version: $version"
  grep -q "set(PACKAGE_VERSION \"$version\")" "$build/packaging/SkladarConfigVersion.cmake" ||
    complain "SkladarConfigVersion.cmake is not for $version"
  soname="$(readelf -d "$build/libskladar_grade.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')"
  [[ "$soname" == "libskladar_grade.so.$major" ]] || complain "the SONAME is '$soname'"
fi

((status == 0)) && echo "check-version: everything says $version"
exit "$status"
