#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the page (web/build.sh) and runs its browser tests in headless Chromium, for ctest:
#   run-tests.sh SKLADAR_BIN SKLADAR_GRADE_BIN OUT_DIR REQUIRE(ON/OFF)
# Exits 77 (skipped), with a line saying what to install, when Chromium, Node.js, Emscripten,
# playwright-core (npm ci in web/), esbuild or the page's libraries are missing, unless REQUIRE is
# ON. The page's libraries are those of web/node_modules, or, with SKLADAR_WEB_NODE_PATH set (such
# as /usr/share/nodejs, Debian's packages) in the environment, those of that folder, as web/build.sh
# takes them. Screenshots go to build-web/screenshots/ (or $SCREENSHOT_DIR).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
bin="$1" grade="$2" out="$3" require="${4:-OFF}"

missing=()
chromium="${CHROMIUM:-$(command -v chromium || true)}"
[[ -n "$chromium" ]] || missing+=("Chromium (Debian package chromium)")
command -v node >/dev/null || missing+=("Node.js 18 or later (Debian package nodejs)")
command -v "${EMXX:-em++}" >/dev/null || missing+=("Emscripten (Debian package emscripten)")
[[ -d "$root/web/node_modules/playwright-core" ]] ||
  missing+=("playwright-core, one of the npm packages of web/ (Debian package npm, then cd web && npm ci)")
[[ -x "$root/web/build.sh" ]] || missing+=("the engine's build, web/build.sh")
if command -v node >/dev/null && ! why="$(node "$root/web/playground/build.mjs" --check 2>&1)"; then
  missing+=("what the page is built with (${why#playground: the page cannot be built: })")
fi
if ((${#missing[@]} > 0)); then
  if [[ "$require" == ON ]]; then
    echo "FAILED: the browser tests need ${missing[*]}" >&2
    exit 1
  fi
  echo "SKIPPED: the browser tests need ${missing[*]}; install them to run the tests"
  exit 77
fi

SKLADAR_WEB_OUT="$out" SKLADAR_WEB_REQUIRE_PAGE=ON "$root/web/build.sh"
export CHROMIUM="$chromium"
export SKLADAR_BIN="$bin" SKLADAR_GRADE_BIN="$grade"
export PLAYGROUND_HTML="$out/playground.html"
export SCREENSHOT_DIR="${SCREENSHOT_DIR:-$root/build-web/screenshots}"
cd "$root/web"
exec node --test --test-concurrency=1 "$here"/*.test.mjs
