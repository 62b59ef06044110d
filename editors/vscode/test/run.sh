#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the VS Code extension's tests under Node.js, for ctest:
#   run.sh SKLADAR_BIN SKLADAR_LSP_BIN REQUIRE(ON/OFF)
# the grammar against its test files (vscode-tmgrammar-test), the extension's code against a stub
# of the vscode module with the built skladar, and the built skladar-lsp through a JSON-RPC client.
# Exits 77 (skipped) when Node.js 18.19 or later or editors/vscode/node_modules is missing, unless
# REQUIRE is ON or CI is set.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
ext="$(cd "$here/.." && pwd)"
bin="$1" lsp="$2" require="${3:-OFF}"
if [[ -n "${CI:-}" ]]; then require=ON; fi
# The tests run in editors/vscode: a path relative to the caller's folder is made absolute first.
absolute() {
  if [[ "$1" == */* && "$1" != /* ]]; then printf '%s/%s' "$PWD" "$1"; else printf '%s' "$1"; fi
}
bin="$(absolute "$bin")" lsp="$(absolute "$lsp")"

missing=()
# node --import with module.register (the stub of `vscode`) needs Node.js 18.19 or later.
if ! command -v node >/dev/null ||
  ! node -e 'const [a, b] = process.versions.node.split(".").map(Number);
    process.exit(a > 18 || (a === 18 && b >= 19) ? 0 : 1)'; then
  missing+=("Node.js 18.19 or later (Debian package nodejs)")
fi
[[ -x "$ext/node_modules/.bin/vscode-tmgrammar-test" ]] ||
  missing+=("the npm packages of editors/vscode (cd editors/vscode && npm ci)")
if ((${#missing[@]} > 0)); then
  if [[ "$require" == ON ]]; then
    echo "FAILED: the VS Code extension's tests need ${missing[*]}" >&2
    exit 1
  fi
  echo "SKIPPED: the VS Code extension's tests need ${missing[*]}; install them to run them"
  exit 77
fi

cd "$ext"
node_modules/.bin/vscode-tmgrammar-test -g syntaxes/skladar.tmLanguage.json 'test/grammar/*.skl'
export SKLADAR_BIN="$bin" SKLADAR_LSP_BIN="$lsp"
exec node --test --import ./test/stub/register.mjs test/extension.test.mjs test/server.test.mjs
