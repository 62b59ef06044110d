#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the unit tests of the page's pure modules under Node.js, no browser, for ctest:
#   run.sh REQUIRE(ON/OFF)
# Exits 77 (skipped), with a line saying what to install, when Node.js is missing, unless REQUIRE
# is ON or CI is set.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
require="${1:-OFF}"
if [[ -n "${CI:-}" ]]; then require=ON; fi
if ! command -v node >/dev/null; then
  if [[ "$require" == ON ]]; then
    echo "FAILED: the page's unit tests need Node.js 18 or later (Debian package nodejs)" >&2
    exit 1
  fi
  echo "SKIPPED: the page's unit tests need Node.js 18 or later (Debian package nodejs); install it to run them"
  exit 77
fi
exec node --test "$here"/*.test.mjs
