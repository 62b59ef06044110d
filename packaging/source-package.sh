#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes the Debian source package of this checkout into DIR: the .dsc, the upstream tarball
# skladar_VERSION.orig.tar.xz (the files git tracks, without debian/) and the .debian.tar.xz. It
# refuses a checkout with a modified, staged or untracked (not ignored) file, so that the tarballs
# hold the commit and nothing else; ignored files (build trees, node_modules) are never taken.
# Every tarball is the same bytes for the same commit: names sorted, owner root, modes normalised,
# times the date of the debian/changelog entry. Nothing is fetched.
#   packaging/source-package.sh DIR
set -euo pipefail
# The tarballs' modes do not depend on the caller's umask: dpkg-source takes debian/ as unpacked.
umask 022
(($# == 1)) || { echo "usage: packaging/source-package.sh DIR" >&2; exit 2; }
out="$(realpath -m "$1")"
cd "$(dirname "$0")/.."

dirty="$(git status --porcelain --untracked-files=all)"
if [[ -n "$dirty" ]]; then
  echo "source-package: refused: the checkout has files that differ from its commit (modified," >&2
  echo "staged or untracked, as git status --short lists them below); the source package is made" >&2
  echo "from the commit alone: commit them, or remove them, or add them to .gitignore" >&2
  echo "$dirty" >&2
  exit 1
fi
mkdir -p "$out"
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

echo "source-package: skladar_$upstream.orig.tar.xz from $(git rev-parse --short HEAD)"
git ls-files -z --cached |
  while IFS= read -r -d '' f; do [[ "$f" == debian/* ]] || printf '%s\0' "$f"; done |
  reproducible_tar "$work/skladar_$upstream.orig.tar.xz" "skladar-$upstream"

echo "source-package: the Debian source package"
tar -xJf "$work/skladar_$upstream.orig.tar.xz" -C "$work"
git ls-files -z --cached debian | tar --null -T - --mode='u+rw,go-w,a+rX' -cf - |
  tar -xf - -C "$work/skladar-$upstream"
(cd "$work" && dpkg-source -b "skladar-$upstream" >"$work/dpkg-source.log" 2>&1) ||
  { cat "$work/dpkg-source.log" >&2; echo "source-package: dpkg-source failed" >&2; exit 1; }
dsc="skladar_$version.dsc"
mapfile -t files < <(sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]* [0-9]* //p' "$work/$dsc")
for f in "$dsc" "${files[@]}"; do cp "$work/$f" "$out/"; done
echo "source-package: $out/$dsc"
