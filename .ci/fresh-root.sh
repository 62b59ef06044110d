#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Quick start on a new machine. Builds a fresh Debian 12 root (the minimal base, and the
# packages of a new machine's image that .ci/fresh-root-packages lists), clones this checkout into
# it and runs the two commands of the README's Quick start, each in a new clone, as a newcomer
# would: as root, in a login's plain environment, with no CI variable. Fails when either fails.
# It runs in a mount namespace of its own, so nothing it mounts outlives it however it ends, and it
# keeps nothing between runs.
#   .ci/fresh-root.sh [IMAGE_PACKAGE_LIST]   (default: ../shared/image-packages-cpp.txt)
set -euo pipefail
cd "$(dirname "$0")/.."
src="$PWD"
suite=bookworm

log() { printf '%s fresh root: %s\n' "$(date -u +%T)" "$*"; }
die() { printf 'fresh root: %s\n' "$*" >&2; exit 1; }

# The inside of the mount namespace: make the root and run the commands in it.
#   fresh-root.sh --inside WORK MIRROR
if [[ "${1:-}" == --inside ]]; then
  work="$2" mirror="$3"
  root="$work/root"
  mapfile -t packages < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' .ci/fresh-root-packages)
  mapfile -t commands < "$work/commands"

  log "debootstrap --variant=minbase $suite from $mirror"
  debootstrap --variant=minbase "$suite" "$root" "$mirror" > "$work/debootstrap.log" 2>&1 ||
    { tail -n 30 "$work/debootstrap.log" >&2; die "debootstrap failed"; }
  # The root reaches the registry as this machine does: its sources and its fetching settings.
  if compgen -G '/etc/apt/sources.list.d/*.sources' > /dev/null; then
    cp /etc/apt/sources.list.d/*.sources "$root/etc/apt/sources.list.d/"
    rm -f "$root/etc/apt/sources.list"
  fi
  for conf in /etc/apt/apt.conf.d/*; do
    grep -q '^Acquire::' "$conf" 2> /dev/null && cp "$conf" "$root/etc/apt/apt.conf.d/"
  done
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"

  log "installing the image's packages: ${packages[*]}"
  chroot "$root" /usr/bin/env DEBIAN_FRONTEND=noninteractive \
    bash -c 'apt-get update -q && apt-get install -y -q --no-install-recommends "$@"' \
    apt "${packages[@]}" > "$work/packages.log" 2>&1 ||
    { tail -n 30 "$work/packages.log" >&2; die "installing the image's packages failed"; }

  status=0
  for i in "${!commands[@]}"; do
    n=$((i + 1))
    clone="/root/skladar-$n"
    git clone -q --no-hardlinks "$src" "$root$clone"
    log "command $n in a new clone: ${commands[$i]}"
    start=$SECONDS
    if chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      bash -c "cd $clone && ${commands[$i]}" < /dev/null > "$work/command-$n.log" 2>&1; then
      log "command $n passed in $((SECONDS - start)) s; its last lines:"
      tail -n 8 "$work/command-$n.log"
    else
      log "command $n FAILED after $((SECONDS - start)) s; its last lines:"
      tail -n 60 "$work/command-$n.log"
      status=1
    fi
  done
  exit "$status"
fi

[[ $(id -u) == 0 ]] || die "needs root (debootstrap, chroot and mounts)"
command -v debootstrap > /dev/null || die "needs debootstrap (apt-get install debootstrap)"

# The two commands, read from the README itself: the fenced block under "## Quick start".
mapfile -t commands < <(awk '/^## Quick start/ { q = 1; next }
  q && /^```/ { if (f) exit; f = 1; next }
  q && f' README.md)
((${#commands[@]} == 2)) ||
  die "the block under '## Quick start' in README.md must hold exactly two command lines, not ${#commands[@]}"
for c in "${commands[@]}"; do
  [[ -n "${c// /}" ]] || die "an empty line in the Quick start's block"
done

# Every package of the root is one that a new machine has.
image="${1:-$src/../shared/image-packages-cpp.txt}"
if [[ -f "$image" ]]; then
  unknown=$(comm -23 <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' .ci/fresh-root-packages | sort -u) \
    <(awk -F'\t' '$1 == "apt" { sub(/:[a-z0-9]+$/, "", $2); print $2 }' "$image" | sort -u))
  [[ -z "$unknown" ]] || die "not in the image's list $image: $unknown"
elif [[ -n "${CI:-}" ]]; then
  die "the image's package list $image is missing"
else
  log "no image package list at $image: the package names go unchecked"
fi

# The registry this machine's apt uses.
mirror=$(sed -n 's/^[[:space:]]*URIs:[[:space:]]*//p' /etc/apt/sources.list.d/*.sources 2> /dev/null |
  tr ' ' '\n' | grep -v -e security -e '^$' | head -n 1 || true)
[[ -n "$mirror" ]] ||
  mirror=$(awk '$1 == "deb" && $3 == "'"$suite"'" { print $2; exit }' /etc/apt/sources.list 2> /dev/null || true)
[[ -n "$mirror" ]] || mirror=http://deb.debian.org/debian

work=$(mktemp -d "${TMPDIR:-/tmp}/skladar-fresh-root.XXXXXX")
# The namespace has ended, and its mounts with it, before this runs.
trap 'rm -rf --one-file-system "$work"' EXIT
printf '%s\n' "${commands[@]}" > "$work/commands"
start=$SECONDS
status=0
unshare --mount --propagation private --fork --kill-child "$src/.ci/fresh-root.sh" --inside "$work" "$mirror" || status=$?
log "done in $((SECONDS - start)) s"
exit "$status"
