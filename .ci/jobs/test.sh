# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The job of .ci/root.sh that builds and tests the project on a Debian release's own packages
# (Node.js, npm, Chromium, Emscripten, esbuild, the build's libraries), as a user who is not root,
# in a clone: the checks of web/ and of the VS Code extension with their .vsix, then the README's
# test command (the second line of its Quick start) with CI=true, so that warnings are errors and
# no optional test may be skipped (SKLADAR_REQUIRE_WEB). Then it shows how many tests ran, and fails
# when any was skipped or did not run, or when the clone holds anything but what the build and npm
# made (git status --porcelain --ignored). ARGS are VAR=VALUE words exported for the test command.
# Sourced by .ci/root.sh.

job_run() {
  quickstart_commands
  local exports="export CI=true" v
  for v in "$@"; do exports+=" $(printf '%q' "$v")"; done
  clone skladar
  as_user 'id; . /etc/os-release; echo "$PRETTY_NAME"; echo "node $(node --version), npm $(npm --version)"' \
    > "$logs/user.log" 2>&1
  log "as $(sed -n 1p "$logs/user.log") on $(sed -n 2p "$logs/user.log"), $(sed -n 3p "$logs/user.log")"
  step web-check as_user 'cd skladar/web && npm ci --no-audit --no-fund && npm run check'
  step vscode-check as_user 'cd skladar/editors/vscode && npm ci --no-audit --no-fund && npm run check &&
    npx vsce package --allow-missing-repository --out skladar.vsix'
  log "the test command, with $exports: ${commands[1]}"
  step test as_user "$exports; cd skladar && ${commands[1]}"
  step no-test-skipped no_test_skipped "$root$home/skladar/build"
  if passed no-test-skipped; then sed 's/^/    /' "$logs/no-test-skipped.log"; fi
  step clean-clone clean_clone
  if passed clean-clone; then
    echo "    git status shows nothing; ignored, what the job made: $(grep '^!!' "$logs/clean-clone.log" |
      cut -c4- | paste -sd ' ')"
  fi
}

# Fails unless ctest ran tests in build tree $1 and none was skipped or did not run: neither in
# ctest's report (the test step's log) nor inside a test (GoogleTest's [  SKIPPED ] in
# Testing/Temporary/LastTest.log).
no_test_skipped() {
  local report="$logs/test.log" last="$1/Testing/Temporary/LastTest.log" skipped
  grep -E '^[0-9]+% tests passed' "$report" || { echo "ctest reported no tests"; return 1; }
  [[ -f "$last" ]] || { echo "no $last"; return 1; }
  skipped=$(grep -E '\*\*\*Skipped|Not Run|did not run' "$report" || true)
  skipped+=$(grep -E '^\[  SKIPPED \]|^SKIPPED:|Test Skipped|Not Run' "$last" || true)
  if [[ -n "$skipped" ]]; then
    echo "skipped or not run:"
    echo "$skipped"
    return 1
  fi
  echo "no test skipped or not run: $(grep -cE '^[0-9]+/[0-9]+ Testing:' "$last" || true) tests in build/Testing/Temporary/LastTest.log"
}

# Fails unless git status of the clone shows nothing but the build folders, the npm packages and
# what packaging the extension made (its bundle in dist/, the LICENSE it copies, the .vsix).
clean_clone() {
  local status other
  status=$(as_user 'cd skladar && git status --porcelain --ignored')
  echo "$status"
  other=$(grep -vE '^!! (build[^/]*/|web/node_modules/|editors/vscode/(node_modules/|dist/|LICENSE|skladar\.vsix))$' \
    <<< "$status" || true)
  [[ -z "$other" ]] || { printf 'the clone holds more than the build folders:\n%s\n' "$other"; return 1; }
}
