# SPDX-License-Identifier: MIT
# Sourced by the tests that open a page of ours in headless Chromium: sets `chromium` (from
# $CHROMIUM or the PATH) and `chromium_flags` (headless, no network of its own, a profile in
# WORK_DIR/profile, no sandbox only as root), or skips the test (exit 77, failing instead when
# REQUIRE is ON) with a line saying what to install.
#   source tests/headless_chromium.sh TEST_NAME WORK_DIR REQUIRE(ON|OFF)
chromium="${CHROMIUM:-$(command -v chromium || true)}"
if [[ -z "$chromium" ]]; then
  echo "$1: skipped: needs Chromium (apt-get install chromium)"
  [[ "$3" == ON ]] && exit 1
  exit 77
fi
chromium_flags=(--headless --disable-gpu --disable-quic --no-first-run
  --disable-background-networking --disable-component-update --disable-sync
  --user-data-dir="$2/profile")
# Root cannot use Chromium's sandbox. Another user needs one: unprivileged user namespaces (which
# the kernel refuses, for one, inside a chroot) or the setuid helper of chromium-sandbox. An if, not
# `[[ ]] &&`: sourced under `set -e`, a false test as the last command would end the sourcing test.
if [[ "$(id -u)" == 0 ]]; then
  chromium_flags+=(--no-sandbox)
else
  probe="$(mktemp -d)"
  if ! timeout 60 "$chromium" "${chromium_flags[@]:0:7}" --user-data-dir="$probe/profile" \
    --dump-dom about:blank >/dev/null 2>"$probe/err" && grep -q 'No usable sandbox' "$probe/err"; then
    rm -rf "$probe"
    echo "$1: skipped: Chromium has no usable sandbox for a user other than root here" \
      "(apt-get install chromium-sandbox, or allow unprivileged user namespaces)"
    [[ "$3" == ON ]] && exit 1
    exit 77
  fi
  rm -rf "$probe"
fi
