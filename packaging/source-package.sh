#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes the Debian source package of this checkout into DIR: the .dsc, the upstream tarball
# skladar_VERSION.orig.tar.xz (the files git tracks, or would track, without debian/), the
# component tarball skladar_VERSION.orig-npm.tar.xz (the npm packages that the playground page
# bundles, installed from web/package-lock.json without the development tools and without running
# any package's scripts) and the .debian.tar.xz. Only this step reaches the npm registry; the
# package then builds offline. Every tarball is the same bytes for the same checkout: names sorted,
# owner root, times the date of the newest debian/changelog entry.
#   packaging/source-package.sh DIR
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
(($# == 1)) || { echo "usage: packaging/source-package.sh DIR" >&2; exit 2; }
mkdir -p "$1"
out="$(cd "$1" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/skladar-source.XXXXXX")"
trap 'rm -rf "$work"' EXIT

version="$(dpkg-parsechangelog -S Version)"
upstream="${version%-*}"
[[ "$upstream" != "$version" ]] || { echo "source-package: $version has no Debian revision" >&2; exit 1; }
epoch="$(dpkg-parsechangelog -S Timestamp)"
export SOURCE_DATE_EPOCH="$epoch"

# A reproducible tarball of the files listed NUL-separated on standard input, below folder $2,
# into $1.
reproducible_tar() {
  tar --null -T - --sort=name --mtime="@$epoch" --clamp-mtime --owner=0 --group=0 \
    --numeric-owner --mode='u+rw,go-w,a+rX' --format=gnu --transform "s|^|$2/|" -cf - |
    xz -6 -T1 >"$1"
}

echo "source-package: skladar_$upstream.orig.tar.xz from the checkout"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do
    [[ "$f" == debian/* ]] && continue
    [[ -e "$f" || -L "$f" ]] && printf '%s\0' "$f"
  done | reproducible_tar "$work/skladar_$upstream.orig.tar.xz" "skladar-$upstream"

echo "source-package: skladar_$upstream.orig-npm.tar.xz from web/package-lock.json"
mkdir "$work/npm"
cp web/package.json web/package-lock.json "$work/npm/"
(cd "$work/npm" && npm ci --omit=dev --ignore-scripts --no-audit --no-fund --loglevel=error \
  >"$work/npm.log" 2>&1) || { cat "$work/npm.log" >&2; echo "source-package: npm ci failed" >&2; exit 1; }
(cd "$work/npm/node_modules" && find . -mindepth 1 \( -type f -o -type l \) -printf '%P\0') |
  (cd "$work/npm/node_modules" && reproducible_tar "$work/skladar_$upstream.orig-npm.tar.xz" npm)

echo "source-package: the Debian source package"
tree="$work/skladar-$upstream"
mkdir "$tree" "$tree/npm"
tar -xJf "$work/skladar_$upstream.orig.tar.xz" -C "$work"
tar -xJf "$work/skladar_$upstream.orig-npm.tar.xz" -C "$tree/npm" --strip-components=1
git ls-files -z --cached --others --exclude-standard debian |
  while IFS= read -r -d '' f; do [[ -e "$f" || -L "$f" ]] && printf '%s\0' "$f"; done |
  tar --null -T - -cf - | tar -xf - -C "$tree"
(cd "$work" && dpkg-source -b "skladar-$upstream" >"$work/dpkg-source.log" 2>&1) ||
  { cat "$work/dpkg-source.log" >&2; echo "source-package: dpkg-source failed" >&2; exit 1; }
dsc="skladar_$version.dsc"
mapfile -t files < <(sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]* [0-9]* //p' "$work/$dsc")
for f in "$dsc" "${files[@]}"; do cp "$work/$f" "$out/"; done
echo "source-package: $out/$dsc"
