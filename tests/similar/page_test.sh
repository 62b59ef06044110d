#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Opens the page of skladar-similar --format html for the fixture class in headless Chromium and
# checks what the browser made of it: every pair side by side, the students' text shown as text
# (escaped, never markup), the unread submissions listed, no script, and a screenshot taken.
#   tests/similar/page_test.sh SKLADAR_SIMILAR WORK_DIR REQUIRE(ON|OFF)
set -euo pipefail
similar="$1" work="$2" require="$3"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../headless_chromium.sh" similar.page "$work" "$require"
rm -rf "$work" && mkdir -p "$work"
cd "$here"
"$similar" --format html alice.txt bob.txt carol.txt dave erin frank.txt gina.txt missing.txt \
  >"$work/similar.html" 2>/dev/null
timeout 120 "$chromium" "${chromium_flags[@]}" \
  --dump-dom "file://$work/similar.html" >"$work/dom.html" \
  2>"$work/chromium.err"
timeout 120 "$chromium" "${chromium_flags[@]}" \
  --screenshot="$work/similar.png" --window-size=1280,900 \
  "file://$work/similar.html" >/dev/null 2>>"$work/chromium.err"

fail() { echo "similar.page: $*" >&2; exit 1; }
[[ -s "$work/similar.png" ]] || fail "no screenshot"
sections="$(grep -o '<section id="par-[0-9]*"' "$work/dom.html" | wc -l)"
[[ "$sections" == 4 ]] || fail "$sections pairs on the page, expected 4"
grep -q '% Bob&#39;s own sum &lt;honest&gt;\|% Bob'"'"'s own sum &lt;honest&gt;' "$work/dom.html" ||
  fail "the text <honest> of bob.txt is not shown as text"
! grep -q '<honest>' "$work/dom.html" || fail "the text <honest> of bob.txt became markup"
! grep -qi '<script' "$work/dom.html" || fail "the page holds a script"
grep -q 'missing.txt: No such file or directory' "$work/dom.html" || fail "missing.txt is not listed"
grep -q '<tr class="m m0"><td class="n">2</td>' "$work/dom.html" || fail "no matched line is marked"
echo "similar.page: the page shows 4 pairs, escaped; screenshot $work/similar.png"
