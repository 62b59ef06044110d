#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets in build-fuzz (clang, AddressSanitizer, UndefinedBehaviorSanitizer,
# leak checks on) and runs each of them
#   - once over every input in fuzz/regressions/<target>/ (files directly in it; inputs of bugs
#     still open wait in its subdirectory open/ and are not run), then
#   - for a fixed number of runs with a fixed seed on a copy of fuzz/corpus/<target>/, so that
#     nothing is ever written into the repository.
# Any crash, leak, sanitizer report or broken property fails the script; the inputs that caused
# it are kept in build-fuzz/crashes/<target>/.
#
#   fuzz/run-ci.sh                        the CI check, under 3 minutes on 2 cores
#   fuzz/run-ci.sh --long [SECONDS [TARGET...]]
#                                         a longer campaign: SECONDS per target (600 unless
#                                         given), on a corpus kept in build-fuzz/corpus/<target>/
#                                         that grows from run to run
set -euo pipefail
cd "$(dirname "$0")/.."

all_targets=(fuzz_load fuzz_stack fuzz_run fuzz_grade fuzz_session fuzz_exercise fuzz_lsp)
# Runs per target in the CI check, chosen so that the whole script (the build included) stays
# under 3 minutes on 2 cores.
declare -A ci_runs=([fuzz_load]=40000 [fuzz_stack]=60000 [fuzz_run]=9000 [fuzz_grade]=6000
                    [fuzz_session]=6000 [fuzz_exercise]=20000 [fuzz_lsp]=3000)
# The longest input: programs may reach past their limit of 10000 bytes, so that the limit is
# tried too; stack descriptions have no limit of their own.
declare -A max_len=([fuzz_load]=12000 [fuzz_stack]=4096 [fuzz_run]=12000 [fuzz_grade]=12000
                    [fuzz_session]=12000 [fuzz_exercise]=8192 [fuzz_lsp]=4096)
# Options of single targets. libFuzzer starts with short inputs and lengthens them slowly; the
# targets that run programs try whole-size programs (seeds near 10000 bytes) from the start.
declare -A extra=([fuzz_run]="-len_control=0" [fuzz_grade]="-len_control=0"
                  [fuzz_session]="-len_control=0")

mode=ci
seconds=600
targets=("${all_targets[@]}")
case "${1:-}" in
  "") ;;
  --long)
    mode=long
    if [[ $# -ge 2 ]]; then seconds="$2"; fi
    if [[ $# -ge 3 ]]; then targets=("${@:3}"); fi
    ;;
  *)
    echo "usage: $0 [--long [SECONDS [TARGET...]]]" >&2
    exit 2
    ;;
esac
for target in "${targets[@]}"; do
  if [[ -z "${max_len[$target]:-}" ]]; then
    echo "unknown target $target; the targets are ${all_targets[*]}" >&2
    exit 2
  fi
done
if ! command -v clang++ >/dev/null || ! command -v clang >/dev/null; then
  echo "the fuzz targets need clang and clang++ (Debian: clang, libclang-rt-14-dev)" >&2
  exit 1
fi

build=build-fuzz
jobs="$(nproc 2>/dev/null || echo 2)"
start=$SECONDS
echo "== configure and build the fuzz targets in $build"
mkdir -p "$build"
cmake -S . -B "$build" -DSKLADAR_FUZZ=ON -DBUILD_TESTING=OFF -DSKLADAR_WERROR=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$jobs" --target "${targets[@]}"
echo "   built in $((SECONDS - start)) s"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:allocator_may_return_null=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

work="$(mktemp -d "${TMPDIR:-/tmp}/skladar-fuzz.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failed=()

# Runs `fuzzer args...` with its output in a log; on failure shows the log's end, keeps what it
# found in build-fuzz/crashes/<target>/ and remembers the target.
run() {
  local target="$1" what="$2" log="$3"
  shift 3
  local t0=$SECONDS
  if "$@" >"$log" 2>&1; then
    echo "   $target: $what, ok ($((SECONDS - t0)) s)"
    return 0
  fi
  echo "   $target: $what FAILED; the end of $log:"
  tail -n 60 "$log" | sed 's/^/     /'
  mkdir -p "$build/crashes/$target"
  cp "$log" "$build/crashes/$target/" 2>/dev/null || true
  find "$work/$target/artifacts" -type f -exec cp {} "$build/crashes/$target/" \; 2>/dev/null || true
  echo "   the log and the input that failed are in $build/crashes/$target/"
  failed+=("$target: $what")
  return 0
}

for target in "${targets[@]}"; do
  bin="$build/fuzz/$target"
  mkdir -p "$work/$target/artifacts" "$build/logs"
  common=(-dict=fuzz/skladar.dict -max_len="${max_len[$target]}" -timeout=30 -rss_limit_mb=4096
          -artifact_prefix="$work/$target/artifacts/" -print_final_stats=1)
  if [[ -n "${extra[$target]:-}" ]]; then common+=(${extra[$target]}); fi

  regressions=()
  if [[ -d "fuzz/regressions/$target" ]]; then
    while IFS= read -r -d '' file; do regressions+=("$file"); done \
      < <(find "fuzz/regressions/$target" -maxdepth 1 -type f ! -name '.*' -print0 | sort -z)
  fi
  if [[ ${#regressions[@]} -gt 0 ]]; then
    run "$target" "${#regressions[@]} regression inputs" "$build/logs/$target.regressions.log" \
      "$bin" "${common[@]}" "${regressions[@]}"
  fi

  if [[ $mode == ci ]]; then
    cp -R "fuzz/corpus/$target" "$work/$target/corpus"
    run "$target" "${ci_runs[$target]} runs with seed 1" "$build/logs/$target.log" \
      "$bin" "${common[@]}" -seed=1 -runs="${ci_runs[$target]}" "$work/$target/corpus"
  else
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    run "$target" "$seconds s" "$build/logs/$target.long.log" \
      "$bin" "${common[@]}" -max_total_time="$seconds" "$corpus" "fuzz/corpus/$target"
  fi
done

echo "   all done in $((SECONDS - start)) s"
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "== fuzzing FAILED:"
  printf '   %s\n' "${failed[@]}"
  exit 1
fi
echo "== fuzzing passed"
