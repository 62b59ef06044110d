#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Puts the licence line "SPDX-License-Identifier: MIT", commented as the file's language wants, at
# the top of every source file that git tracks and that lacks it (below a first line that must
# stay first: "#!", a doctype). Data, documentation and debian/ (but its rules) get none.
#   tools/add-spdx.sh [--check]    --check changes nothing, lists those files and fails if any
set -euo pipefail
cd "$(dirname "$0")/.."
id="SPDX-License-Identifier: MIT"
lacking=0
while IFS= read -r f; do
  [[ -f "$f" && ! -L "$f" && -s "$f" ]] || continue
  case "$f" in
    debian/rules | *.sh | *.cmake | *.cmake.in | CMakeLists.txt | */CMakeLists.txt) line="# $id" ;;
    debian/* | tests/*.toml | */test/*.toml | fuzz/corpus/* | fuzz/regressions/*) continue ;;
    *.toml | *.py) line="# $id" ;;
    *.c | *.cc | *.h | *.js | *.mjs) line="// $id" ;;
    *.css) line="/* $id */" ;;
    *.html) line="<!-- $id -->" ;;
    man/*.[1-9]) line=".\\\" $id" ;;
    *) [[ "${f##*/}" != *.* && "$(head -n 1 "$f")" == '#!'*sh* ]] && line="# $id" || continue ;;
  esac
  head -n 5 "$f" | grep -q "SPDX-License-Identifier:" && continue
  echo "$f"
  lacking=$((lacking + 1))
  [[ "${1:-}" == --check ]] && continue
  keep=0
  [[ "$(head -n 1 "$f")" =~ ^(\#!|\'\\\"|\<!doctype|\<!DOCTYPE) ]] && keep=1
  { head -n "$keep" "$f"; echo "$line"; tail -n +"$((keep + 1))" "$f"; } >"$f.spdx"
  chmod --reference="$f" "$f.spdx"
  mv "$f.spdx" "$f"
done < <(git ls-files)
if [[ "${1:-}" == --check ]] && ((lacking > 0)); then
  echo "add-spdx: $lacking files lack the licence line; run tools/add-spdx.sh" >&2
  exit 1
fi
