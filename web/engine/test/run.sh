#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the WebAssembly engine and runs its Node.js tests against the native tools, for ctest:
#   run.sh SKLADAR_BIN SKLADAR_GRADE_BIN TESTS_BIN OUT_DIR REQUIRE(ON/OFF)
# TESTS_BIN is the unit test binary, which writes the end-to-end table and the code page for the
# Node tests.
# Exits 77 (skipped) when Emscripten or Node.js is missing, unless REQUIRE is ON or CI is set.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
bin="$1" grade="$2" tests="$3" out="$4" require="${5:-OFF}"
if [[ -n "${CI:-}" ]]; then require=ON; fi

missing=()
command -v "${EMXX:-em++}" >/dev/null || missing+=("Emscripten (Debian package emscripten)")
command -v node >/dev/null || missing+=("Node.js 18 or later (Debian package nodejs)")
if ((${#missing[@]} > 0)); then
  if [[ "$require" == ON ]]; then
    echo "FAILED: the WebAssembly tests need ${missing[*]}" >&2
    exit 1
  fi
  echo "SKIPPED: the WebAssembly tests need ${missing[*]}; install it to run them"
  exit 77
fi

SKLADAR_WEB_OUT="$out" "$root/web/build.sh"
SKLADAR_E2E_DUMP="$out/e2e.json" SKLADAR_CODE_PAGE_DUMP="$out/code-page.json" \
  "$tests" --gtest_filter='TraceRunTable.*:CodePageTable.*' >/dev/null
export SKLADAR_E2E_TABLE="$out/e2e.json" SKLADAR_CODE_PAGE_TABLE="$out/code-page.json"
export SKLADAR_BIN="$bin" SKLADAR_GRADE_BIN="$grade" SKLADAR_SOURCE_DIR="$root"
export SKLADAR_MODULE="$out/engine/skladar.mjs"
export SKLADAR_REQUIRE_WEB="$require"
exec node --test "$here/engine.test.mjs" "$here/browser.test.mjs"
