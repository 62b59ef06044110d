#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the web side into build-web/ (or $SKLADAR_WEB_OUT): the engine's JavaScript module
# build-web/engine/skladar.mjs, one ES module with the WebAssembly inlined, and the playground page.
#   web/build.sh            build
#   web/build.sh --check    only tell whether the tools it needs are present (exit 0 if so)
# The module is compiled only when what it is made from has changed: a digest of its inputs (the
# sources and headers, the glue, this script, the flags, the version, the compiler's version) is kept beside
# it as skladar.mjs.inputs. With SKLADAR_WEB_MODULE naming a module that this script built before,
# that module is copied instead when its digest is the current one; a package build, which builds
# from its source, leaves the variable unset.
# The page is bundled with Debian's esbuild (package esbuild) when it is installed, else with the
# npm package of web/ (see web/playground/build.mjs for where it is looked for), from the libraries
# of web/node_modules or, with SKLADAR_WEB_NODE_PATH (folders separated by ':'), from those folders
# alone. A page that cannot be built (no esbuild, a library missing) is left out with a warning,
# unless SKLADAR_WEB_REQUIRE_PAGE=ON makes that an error. Compilers run in parallel:
# SKLADAR_WEB_JOBS, else parallel=N of DEB_BUILD_OPTIONS, else 4. Warnings are errors unless
# SKLADAR_WEB_WERROR=OFF (package builds).
# Paths of the checkout do not enter the module (-ffile-prefix-map), so any folder builds the
# same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out="${SKLADAR_WEB_OUT:-$root/build-web}"
deb_jobs="$(sed -n 's/.*\bparallel=\([0-9][0-9]*\).*/\1/p' <<<"${DEB_BUILD_OPTIONS:-}")"
jobs="${SKLADAR_WEB_JOBS:-${deb_jobs:-4}}"
werror=-Werror
[[ "${SKLADAR_WEB_WERROR:-ON}" == OFF ]] && werror=""

# Debian's Emscripten needs Debian's node modules; its library cache is prebuilt and must stay
# where it is.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
unset EM_CACHE
emxx="${EMXX:-em++}"

if [[ "${1:-}" == --check ]]; then
  command -v "$emxx" >/dev/null && command -v node >/dev/null
  exit
fi
command -v "$emxx" >/dev/null || {
  echo "web/build.sh: $emxx not found; install Debian's emscripten package" >&2
  exit 1
}

# --- the engine module ------------------------------------------------------------------------
obj="$out/obj"
module="$out/engine/skladar.mjs"
mkdir -p "$obj" "$out/engine"
# The core as the native build has it, without the process entries and the tests, and the glue.
mapfile -t sources < <(
  ls base/*.cc text/*.cc machine/*.cc engine/*.cc app/*.cc grading/grade.cc web/engine/*.cc |
    grep -v -e '_test\.cc$' -e '^app/main\.cc$'
)
version=$(sed -n 's/^project(Skladar VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
digest=$(
  {
    "$emxx" --version | head -n 1
    echo "$version $werror"
    printf '%s\n' "${sources[@]}"
    cat "${sources[@]}"
    find base text machine engine app grading web/engine -maxdepth 1 -type f \
      \( -name '*.h' -o -name '*.inc' -o -name '*.js' \) | LC_ALL=C sort | xargs cat
    cat web/build.sh
  } | sha256sum | cut -d ' ' -f 1
)
digest_of() { cat "$1.inputs" 2>/dev/null || true; }

if [[ -f "$module" && "$(digest_of "$module")" == "$digest" ]]; then
  echo "web/build.sh: $module is up to date"
elif [[ -n "${SKLADAR_WEB_MODULE:-}" && -f "$SKLADAR_WEB_MODULE" &&
  "$(digest_of "$SKLADAR_WEB_MODULE")" == "$digest" ]]; then
  rm -f "$module.inputs"
  cp "$SKLADAR_WEB_MODULE" "$module.tmp"
  mv "$module.tmp" "$module"
  echo "$digest" >"$module.inputs"
  echo "web/build.sh: $module is $SKLADAR_WEB_MODULE, built from the same inputs"
else
  if [[ -n "${SKLADAR_WEB_MODULE:-}" ]]; then
    echo "web/build.sh: $SKLADAR_WEB_MODULE was not built from these inputs; building the module"
  fi
  rm -f "$module.inputs"
  cxxflags=(-std=c++17 -O2 -mbulk-memory -I"$root" -Wall -Wextra -Wpedantic $werror
    "-ffile-prefix-map=$root=." "-DSKLADAR_VERSION=\"$version\"")
  rm -f "$obj"/*.o
  objects=()
  running=0
  for s in "${sources[@]}"; do
    o="$obj/$(echo "$s" | tr / _).o"
    objects+=("$o")
    "$emxx" "${cxxflags[@]}" -c "$s" -o "$o" &
    if ((++running >= jobs)); then
      wait -n
      running=$((running - 1))
    fi
  done
  while ((running > 0)); do
    wait -n
    running=$((running - 1))
  done

  exports=_malloc,_free,_SkTool,_SkGrade,_SkOpen,_SkClose,_SkLoaded,_SkErrorLine,_SkErrorAt
  exports+=,_SkMessages,_SkTextSize,_SkInstructions,_SkStep,_SkGoTo,_SkRun,_SkStateFields,_SkState
  exports+=,_SkLine,_SkTrace
  # The stack is 64 KiB whichever Emscripten builds the module: that is the default from 3.1.27
  # on, where 3.1.6 (Debian 12) gave 5 MiB, so that the tests under either find a frame too big
  # for it. The code keeps its buffers off the stack. TOTAL_STACK is the name 3.1.6 knows; later
  # versions take it for STACK_SIZE.
  "$emxx" -O2 -mbulk-memory "${objects[@]}" -o "$obj/module.mjs" -sTOTAL_STACK=65536 \
    -sMODULARIZE -sEXPORT_ES6 -sEXPORT_NAME=createSkladarModule -sSINGLE_FILE \
    -sENVIRONMENT=web,worker,node -sALLOW_MEMORY_GROWTH -sNODEJS_CATCH_EXIT=0 \
    -sNODEJS_CATCH_REJECTION=0 -sEXPORTED_FUNCTIONS="$exports" -sEMIT_EMSCRIPTEN_LICENSE \
    -sEXPORTED_RUNTIME_METHODS=FS,HEAPU8,HEAP32

  # One file: the Node.js prelude, Emscripten's factory without its default export, the code page's
  # table, the interface.
  {
    echo "// Skladar's engine in WebAssembly. Built by web/build.sh; see web/engine/README.md."
    cat web/engine/prelude.js
    sed -e '/^export default createSkladarModule;$/d' "$obj/module.mjs"
    echo "const kCp1250High = ["
    sed -e '/SPDX-License-Identifier/d' text/cp1250_table.inc
    echo "];"
    cat web/engine/api.js
  } >"$module.tmp"
  mv "$module.tmp" "$module"
  echo "$digest" >"$module.inputs"
  echo "web/build.sh: built $module"
fi

# --- the playground page (web/playground) -------------------------------------------------------
# One self-contained HTML file, the engine above inlined, bundled by esbuild (Debian's when it is
# installed, else the npm package of web/) from the page's libraries: those of web/node_modules (npm
# ci), or with SKLADAR_WEB_NODE_PATH=/usr/share/nodejs, Debian's packages there. When esbuild or a
# library is missing the page is left out with a line saying what to install, or with
# SKLADAR_WEB_REQUIRE_PAGE=ON that is an error.
page_missing() {
  if [[ "${SKLADAR_WEB_REQUIRE_PAGE:-OFF}" == ON ]]; then
    echo "web/build.sh: error: SKLADAR_WEB_REQUIRE_PAGE=ON and the playground page cannot be built: $1" >&2
    exit 1
  fi
  echo "web/build.sh: no playground page: $1" >&2
  exit 0
}
command -v node >/dev/null || page_missing "Node.js is missing (Debian package nodejs)"
check_status=0
why="$(node web/playground/build.mjs --check 2>&1)" || check_status=$?
case $check_status in
  0) ;;
  2) page_missing "${why#playground: the page cannot be built: }" ;;
  *)
    echo "$why" >&2
    exit 1
    ;;
esac
node web/playground/build.mjs --engine "$module" --out "$out/playground.html"
