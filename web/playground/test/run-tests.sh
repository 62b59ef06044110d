#!/usr/bin/env bash
# Builds the page (web/build.sh) and runs its browser tests in headless Chromium.
#   run-tests.sh SKLADAR SKLADAR_GRADE
# Without Chromium, Node.js, Emscripten or the npm packages the tests are skipped (exit status
# 77) with a line saying what to install; with SKLADAR_REQUIRE_WEB=1 (as in CI) that is a failure.
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
skladar="$1"
grade="$2"

missing=()
command -v node >/dev/null || missing+=("nodejs (apt-get install nodejs)")
chromium="${CHROMIUM:-$(command -v chromium || true)}"
[[ -n "$chromium" ]] || missing+=("chromium (apt-get install chromium)")
command -v emcc >/dev/null || missing+=("emscripten (apt-get install emscripten)")
[[ -d "$root/web/node_modules/playwright-core" && -d "$root/web/node_modules/esbuild" ]] ||
  missing+=("the npm packages (cd web && npm ci)")
[[ -x "$root/web/build.sh" ]] || missing+=("the engine's build, web/build.sh")
if ((${#missing[@]} > 0)); then
  if [[ "${SKLADAR_REQUIRE_WEB:-}" == 1 ]]; then
    echo "FAILED: the browser tests need: ${missing[*]}"
    exit 1
  fi
  echo "SKIPPED: the browser tests need: ${missing[*]}"
  exit 77
fi

"$root/web/build.sh"
export CHROMIUM="$chromium"
export SKLADAR_BIN="$skladar"
export SKLADAR_GRADE_BIN="$grade"
export PLAYGROUND_HTML="$root/build-web/playground.html"
export SCREENSHOT_DIR="$root/build-web/screenshots"
cd "$root/web"
exec node --test --test-reporter=spec --test-concurrency=1 playground/test/*.test.mjs
