# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The job of .ci/root.sh that builds the Debian packages as a distribution's build daemon does. The
# source package is made from the checkout on this machine (packaging/source-package.sh); the root
# has only build-essential and dpkg-dev, and gets the source package's build dependencies from its
# .dsc (apt-get build-dep). As the user, without network, packaging/check-debian.sh builds it
# twice and compares; with the network back it runs lintian of the root's release on it, checks the
# packages' contents, and, as root, runs the autopkgtest and purges everything again. With
# --arch-only (ARGS), only the architecture-dependent packages (dpkg-buildpackage -B, apt-get
# build-dep --arch-only). Sourced by .ci/root.sh.

job_prepare() {
  log "the source package: packaging/source-package.sh"
  packaging/source-package.sh "$work/source" > "$logs/source-package.log" 2>&1 ||
    { cat "$logs/source-package.log" >&2; die "packaging/source-package.sh failed"; }
}

job_run() {
  local opts=("$@") dsc check
  dsc=$(cd "$work/source" && echo skladar_*.dsc)
  check="$home/skladar/packaging/check-debian.sh ${opts[*]}"
  cp -r "$work/source" "$root$home/source"
  in_root 'chown -R "$1:$1" "$2"' "$user" "$home/source"
  clone skladar
  as_user 'id; . /etc/os-release; echo "$PRETTY_NAME"' > "$logs/user.log" 2>&1
  log "builds as $(sed -n 1p "$logs/user.log") on $(sed -n 2p "$logs/user.log")"
  step build-deps in_root 'cd "$1" && apt-get build-dep -y -q "./$2" "${@:3}"' "$home/source" "$dsc" \
    "${opts[@]}"
  if passed build-deps; then
    step build as_user --offline "$check build $home/source/$dsc $home/out"
    cp "$root$home/out/first/build.log" "$logs/build-first.log" 2> /dev/null || true
    cp "$root$home/out/second/another-folder/build.log" "$logs/build-second.log" 2> /dev/null || true
  else
    skip_step build build-deps
  fi
  if ! passed build; then
    skip_step lintian build
    skip_step contents build
    skip_step autopkgtest build
    return
  fi
  step lintian-install install_packages lintian
  step lintian as_user "$check lintian $home/source/$dsc $home/out"
  step contents as_user "$check contents $home/source/$dsc $home/out"
  step autopkgtest-install install_packages autopkgtest
  step autopkgtest in_root "$check installed $home/source/$dsc $home/out"
}
