# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The job of .ci/root.sh that runs the README's Quick start as a newcomer would: the two commands,
# read from README.md itself, verbatim, one after the other in a new clone (the second finds the
# first's build and runs the tests), as a user who is not root and may use
# sudo (tools/install-deps.sh calls sudo apt-get itself), in a login's plain environment with no
# CI variable. The root's package list must name only packages of a new machine's image: the
# first list given to .ci/root.sh is checked against the image's list
# (SKLADAR_IMAGE_PACKAGES, default ../shared/image-packages-cpp.txt beside the checkout).
# Sourced by .ci/root.sh.

job_prepare() {
  quickstart_commands
  local image="${SKLADAR_IMAGE_PACKAGES:-$src/../shared/image-packages-cpp.txt}" unknown
  if [[ -f "$image" ]]; then
    unknown=$(comm -23 <(list_packages "${lists[0]}" | sort -u) \
      <(awk -F'\t' '$1 == "apt" { sub(/:[a-z0-9]+$/, "", $2); print $2 }' "$image" | sort -u))
    [[ -z "$unknown" ]] || die "not in the image's list $image: $unknown"
    log "every package of ${lists[0]} is in the image's list $image"
  elif [[ -n "${CI:-}" ]]; then
    die "the image's package list $image is missing"
  else
    log "no image package list at $image: the package names go unchecked"
  fi
}

job_run() {
  quickstart_commands
  in_root 'echo "$1 ALL=(ALL) NOPASSWD: ALL" > /etc/sudoers.d/"$1" && chmod 0440 /etc/sudoers.d/"$1"' "$user"
  as_user 'id; . /etc/os-release; echo "$PRETTY_NAME"; env | sort' > "$logs/user.log" 2>&1
  log "as $(head -n 1 "$logs/user.log") on $(sed -n 2p "$logs/user.log")"
  ! grep -q '^CI=' "$logs/user.log" || die "the login's environment has a CI variable"
  local i
  clone skladar
  for i in 0 1; do
    log "command $((i + 1)): ${commands[$i]}"
    step "command-$((i + 1))" as_user "cd skladar && ${commands[$i]}"
    if passed "command-$((i + 1))"; then
      tail -n 8 "$logs/command-$((i + 1)).log" | sed 's/^/    /'
    fi
  done
}
