#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes a clean Debian root and runs one CI job in it. Debootstraps the minimal base of SUITE
# (bookworm, trixie) from the registry this machine's apt uses, gives it this machine's sources and
# fetching settings, installs the packages that the list files name (one a line, # comments) and
# adds a user who is not root, tester, then runs the job .ci/jobs/JOB.sh with ARGS: the job drives
# the root from outside through the functions below (as_user, in_root, clone, step). Every step's
# output goes to build-ci/NAME/STEP.log of this checkout; the job's own lines and a table of its
# steps go to standard output. Fails when a step fails. The root sits in a scratch folder that
# goes when the script ends; it runs in mount and PID namespaces of its own, so nothing it mounts
# or starts outlives it, however it ends. The roots get what is committed, not the working tree.
#   .ci/root.sh NAME SUITE PACKAGE-LIST... -- JOB [ARGS...]
set -euo pipefail
cd "$(dirname "$0")/.."
src="$PWD"
user=tester
home="/home/$user"

inside=""
if [[ "${1:-}" == --inside ]]; then
  inside=1 work="$2" mirror="$3"
  shift 3
fi
name="${1:-}" suite="${2:-}"
log() { printf '%s %s: %s\n' "$(date -u +%T)" "$name" "$*"; }
die() {
  printf '%s: %s\n' "$name" "$*" >&2
  exit 1
}
(($# >= 4)) || die "usage: .ci/root.sh NAME SUITE PACKAGE-LIST... -- JOB [ARGS...]"
shift 2
lists=()
while (($#)) && [[ "$1" != -- ]]; do
  lists+=("$1")
  shift
done
(($# >= 2)) || die "no job after the package lists and --"
shift
job="$1"
shift
job_args=("$@")
[[ -f ".ci/jobs/$job.sh" ]] || die "no job .ci/jobs/$job.sh"
logs="$src/build-ci/$name"

# The packages of the list files, one a line.
list_packages() { sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$@"; }

# The two commands of the README's Quick start: the fenced block under "## Quick start".
quickstart_commands() {
  mapfile -t commands < <(awk '/^## Quick start/ { q = 1; next }
    q && /^```/ { if (f) exit; f = 1; next }
    q && f' "$src/README.md")
  ((${#commands[@]} == 2)) ||
    die "the block under '## Quick start' in README.md must hold exactly two command lines, not ${#commands[@]}"
  local c
  for c in "${commands[@]}"; do
    [[ -n "${c// /}" ]] || die "an empty line in the Quick start's block"
  done
}

# Runs the shell command $1 as root in the root, in a plain environment; the words after it are
# its $1, $2, ...
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -c "$1" bash "${@:2}"
}

# Runs the shell command $1 as the user in the root, in a login's plain environment (runuser -l),
# in its home; with --offline first, without network (a network namespace of its own).
as_user() {
  local net=()
  if [[ "$1" == --offline ]]; then
    net=(unshare -n)
    shift
  fi
  "${net[@]}" chroot "$root" /usr/bin/env -i TERM=dumb /usr/sbin/runuser -l "$user" -c "$1"
}

# Installs the packages $@ in the root, without the recommended ones.
install_packages() {
  in_root 'apt-get install -y -q --no-install-recommends "$@"' "$@"
}

# A clone of this checkout's commit in the user's home, as folder $1, owned by the user.
clone() {
  git clone -q --no-hardlinks "$src" "$root$home/$1"
  in_root 'chown -R "$1:$1" "$2"' "$user" "$home/$1"
}

# Runs step $1, the command $2..., with its output in $logs/$1.log; says how it went and shows the
# log's last lines when it failed. Never fails itself: the table at the end counts the failures.
step_names=() step_results=() step_times=()
step() {
  local step_name="$1" start=$SECONDS status=0
  shift
  log "$step_name"
  "$@" > "$logs/$step_name.log" 2>&1 < /dev/null || status=$?
  step_names+=("$step_name")
  step_times+=($((SECONDS - start)))
  if ((status == 0)); then
    step_results+=(passed)
    log "$step_name passed in $((SECONDS - start)) s"
  else
    step_results+=("FAILED ($status)")
    log "$step_name FAILED (exit status $status) after $((SECONDS - start)) s; the last lines of $logs/$step_name.log:"
    tail -n 60 "$logs/$step_name.log" | sed 's/^/    /'
  fi
}

# Whether step $1 ran and passed.
passed() {
  local i
  for i in "${!step_names[@]}"; do
    [[ "${step_names[$i]}" == "$1" && "${step_results[$i]}" == passed ]] && return 0
  done
  return 1
}

# Records step $1 as not run, because step $2 failed.
skip_step() {
  step_names+=("$1") step_results+=("not run: $2 failed") step_times+=(0)
  log "$1 not run: $2 failed"
}

# shellcheck source=/dev/null
source ".ci/jobs/$job.sh"

if [[ -z "$inside" ]]; then
  [[ $(id -u) == 0 ]] || die "needs root (debootstrap, chroot and mounts)"
  command -v debootstrap > /dev/null || die "needs debootstrap (apt-get install debootstrap)"
  for list in "${lists[@]}"; do [[ -f "$list" ]] || die "no package list $list"; done
  # The registry this machine's apt uses.
  mirror=$(sed -n 's/^[[:space:]]*URIs:[[:space:]]*//p' /etc/apt/sources.list.d/*.sources 2> /dev/null |
    tr ' ' '\n' | grep -v -e security -e '^$' | head -n 1 || true)
  [[ -n "$mirror" ]] ||
    mirror=$(awk '$1 == "deb" && $2 ~ /^http/ && $3 !~ /security/ { print $2; exit }' \
      /etc/apt/sources.list 2> /dev/null || true)
  [[ -n "$mirror" ]] || mirror=http://deb.debian.org/debian
  rm -rf "$logs"
  mkdir -p "$logs"
  work=$(mktemp -d "${TMPDIR:-/tmp}/skladar-root-$name.XXXXXX")
  # The namespaces have ended, and their mounts and processes with them, before this runs.
  trap 'rm -rf --one-file-system "$work"' EXIT
  if declare -F job_prepare > /dev/null; then job_prepare "${job_args[@]}"; fi
  start=$SECONDS
  status=0
  unshare --mount --propagation private --pid --fork --kill-child \
    "$src/.ci/root.sh" --inside "$work" "$mirror" "$name" "$suite" "${lists[@]}" -- "$job" "${job_args[@]}" ||
    status=$?
  log "$( ((status == 0)) && echo passed || echo FAILED) in $((SECONDS - start)) s; logs in $logs/"
  exit "$status"
fi

# Inside the namespaces: make the root and run the job in it.
root="$work/root"
mapfile -t packages < <(list_packages "${lists[@]}")
start=$SECONDS
log "debootstrap --variant=minbase $suite from $mirror"
debootstrap --variant=minbase "$suite" "$root" "$mirror" > "$logs/debootstrap.log" 2>&1 ||
  { tail -n 30 "$logs/debootstrap.log" >&2; die "debootstrap failed"; }
# The root reaches the registry as this machine does: its Debian sources, for the root's suite,
# and its fetching settings.
host_suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
if [[ -n "$host_suite" ]]; then
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [[ -f "$f" ]] && grep -qE 'debian-archive-keyring|deb\.debian\.org|/debian(-security)?/?( |$)' "$f" || continue
    rm -f "$root/etc/apt/sources.list"
    sed -E "s/\b$host_suite(-[a-z]+)?\b/$suite\1/g" "$f" > "$root$f"
  done
fi
# (The machine's own files: a package's file, such as appstream's, would meet that package when
# the root installs it.)
for conf in /etc/apt/apt.conf.d/*; do
  grep -q '^Acquire::' "$conf" 2> /dev/null || continue
  dpkg -S "$conf" > /dev/null 2>&1 || cp "$conf" "$root/etc/apt/apt.conf.d/"
done
cp /etc/resolv.conf "$root/etc/resolv.conf"
# ... and trusts the same certificate authorities (ca-certificates adds them when installed) and
# gives npm the same settings.
if compgen -G '/usr/local/share/ca-certificates/*.crt' > /dev/null; then
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
fi
[[ ! -f /etc/npmrc ]] || cp /etc/npmrc "$root/etc/npmrc"
# A machine knows its own name (sudo looks it up).
printf '127.0.1.1\t%s\n' "$(hostname)" >> "$root/etc/hosts"
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"

log "installing ${packages[*]}"
step packages in_root 'apt-get update -q && apt-get install -y -q --no-install-recommends "$@"' "${packages[@]}"
passed packages || exit 1
in_root 'useradd -m -s /bin/bash "$1"' "$user"
log "the root is ready in $((SECONDS - start)) s"

job_run "${job_args[@]}"

status=0
printf '%s: %-28s %-28s %s\n' "$name" step result seconds
for i in "${!step_names[@]}"; do
  printf '%s: %-28s %-28s %s\n' "$name" "${step_names[$i]}" "${step_results[$i]}" "${step_times[$i]}"
  [[ "${step_results[$i]}" == passed ]] || status=1
done
exit "$status"
