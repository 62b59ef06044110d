#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Opens the class summary of skladar-grade --summary in headless Chromium and checks what the
# browser made of it: its five sections, a student's hostile file name and program shown as text
# (never markup), nothing loaded, and a screenshot taken.
#   tests/course/summary_page_test.sh SKLADAR_GRADE WORK_DIR REQUIRE(ON|OFF)
set -euo pipefail
grade="$1" work="$2" require="$3"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../headless_chromium.sh" course.summary_page "$work" "$require"
rm -rf "$work" && mkdir -p "$work/class"
cp -r "$here"/github/. "$work/class/"
printf 'push(1) jnz(<img src=x onerror=alert(1)>)\n' >"$work/class/<img src=x onerror=alert(1)>.txt"
(cd "$work/class" && "$grade" --exercise "$here/course.toml" --file resitev.txt --format csv \
  --summary "$work/summary.html" -- * >/dev/null 2>"$work/grade.err")
timeout 120 "$chromium" "${chromium_flags[@]}" \
  --dump-dom "file://$work/summary.html" >"$work/dom.html" \
  2>"$work/chromium.err"
timeout 120 "$chromium" "${chromium_flags[@]}" \
  --screenshot="$work/summary.png" --window-size=1280,1400 \
  "file://$work/summary.html" >/dev/null 2>>"$work/chromium.err"

fail() { echo "course.summary_page: $*" >&2; exit 1; }
[[ -s "$work/summary.png" ]] || fail "no screenshot"
sections="$(grep -o '<h2' "$work/dom.html" | wc -l)"
[[ "$sections" == 5 ]] || fail "$sections sections on the page, expected 5"
grep -q '&lt;img src=x onerror=alert(1)&gt;.txt' "$work/dom.html" ||
  fail "the hostile file name is not shown as text"
! grep -q '<img' "$work/dom.html" || fail "a student's text became markup"
! grep -qi '<script' "$work/dom.html" || fail "the page holds a script"
echo "course.summary_page: the page shows its 5 sections, escaped; screenshot $work/summary.png"
