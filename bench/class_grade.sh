#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Grading a class in one process against a shell loop of the three-argument form:
#
#   bench/class_grade.sh          1000 submissions x 10 test stacks, and peak memory
#   bench/class_grade.sh --tiny   40 submissions x 10 test stacks, in seconds (CI runs this)
#
# Configures a Release build in build-bench-class, generates a class into a temporary directory
# ($TMPDIR or /tmp): the submissions are reversals (four in ten), reversals with mark (two in ten),
# programs that are right for n <= 1 only, programs that fail an instruction, endless loops and
# programs that do not load (one in ten each). It then times, best of three:
#   1. `skladar-grade --exercise class.toml --format csv SUBMISSION...` on all cores (--jobs
#      $(nproc)) and on one (--jobs 1), and on all cores the same class in one folder per student
#      (`--file resitev.txt --summary summary.html FOLDER...`);
#   2. a shell loop that runs `skladar-grade TEST SUBMISSION REPORT` for every pair, one at a time;
# and prints the times and the ratios loop / class. Exits non-zero when a step fails, or when the
# two ways give different scores for any submission.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

tiny=0
case "$#:${1:-}" in
  0:) ;;
  1:--tiny) tiny=1 ;;
  *)
    echo "usage: bench/class_grade.sh [--tiny]" >&2
    exit 2
    ;;
esac
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench-class"
submissions=1000
((tiny)) && submissions=40
tests=10
cores="$(nproc 2>/dev/null || echo 1)"

fail() {
  echo "bench/class_grade.sh: $*" >&2
  exit 1
}

log="$(mktemp "${TMPDIR:-/tmp}/skladar-bench-class-build.XXXXXX")"
if ! { cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF &&
       cmake --build "$build" -j "$cores" --target skladar-grade; } >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  fail "the build failed"
fi
rm -f "$log"
grader="$build/skladar-grade"

work="$(mktemp -d "${TMPDIR:-/tmp}/skladar-bench-class.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tests" "$work/subs" "$work/reports"

# --- the class ----------------------------------------------------------------------------------
for ((t = 1; t <= tests; t++)); do
  n=$((5 * t))
  {
    for ((i = 1; i <= n + 2; i++)); do printf '%d ' $((i * 7919 % 1000 - 500)); done
    echo "$n"
  } >"$work/tests/t$t.stack"
done
cat >"$work/class.toml" <<TOML
name = "reverse-bench"
title = "Reversal benchmark"
reference = "$root/examples/reverse.txt"
[[rules]]
instruction = "mark"
percent = 70
TOML
for ((t = 1; t <= tests; t++)); do
  printf '[[tests]]\nname = "t%d"\nfile = "tests/t%d.stack"\n' "$t" "$t" >>"$work/class.toml"
done
for ((s = 0; s < submissions; s++)); do
  f="$work/subs/s$(printf '%04d' "$s").txt"
  case $((s % 10)) in
    0 | 1 | 2 | 3) cp "$root/examples/reverse.txt" "$f" ;;
    4 | 5) printf 'mark pop\n' | cat - "$root/examples/reverse.txt" >"$f" ;;
    6) printf 'pop %% right for n <= 1 only\n' >"$f" ;;
    7) printf 'push(%d) pop pop pop pop pop pop pop pop pop pop pop pop pop pop pop\n' "$s" >"$f" ;;
    8) printf 'loop: push(%d) jnz(loop)\n' $((s + 1)) >"$f" ;;
    9) printf 'push(%d\n' "$s" >"$f" ;;
  esac
done
subs=("$work"/subs/*.txt)
# The same class as a platform downloads it: one folder per student, the same file name in each.
for f in "${subs[@]}"; do
  d="$work/folders/$(basename "$f" .txt)"
  mkdir -p "$d"
  cp "$f" "$d/resitev.txt"
done
folders=("$work"/folders/*)

# --- timing -------------------------------------------------------------------------------------
now() { date +%s.%N; }
# Best of three wall-clock seconds of a command; its output goes to $work/out.
best_of_three() {
  local best="" start end t
  for _ in 1 2 3; do
    start="$(now)"
    "$@" >"$work/out" || true
    end="$(now)"
    t="$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')"
    if [[ -z "$best" ]] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best="$t"; fi
  done
  echo "$best"
}

class_run() {
  "$grader" --exercise "$work/class.toml" --format csv --jobs "$1" "${subs[@]}"
}
folder_run() {
  "$grader" --exercise "$work/class.toml" --format csv --jobs "$1" --file resitev.txt \
    --summary "$work/summary.html" "${folders[@]}"
}
loop_run() {
  local s t score total
  for s in "${subs[@]}"; do
    total=0
    for ((t = 1; t <= tests; t++)); do
      score="$("$grader" "$work/tests/t$t.stack" "$s" "$work/reports/r.txt")" || true
      total=$((total + score))
    done
    echo "$s,$total"
  done
}

all="$(best_of_three class_run "$cores")"
cut -d, -f1,2 "$work/out" | tail -n +2 >"$work/class.scores"
one="$(best_of_three class_run 1)"
in_folders="$(best_of_three folder_run "$cores")"
cut -d, -f2 "$work/out" | tail -n +2 >"$work/folder.scores"
cut -d, -f2 "$work/class.scores" | cmp -s - "$work/folder.scores" ||
  fail "the class in folders scores differently from the class in files"
loop="$(best_of_three loop_run)"
cp "$work/out" "$work/loop.scores"
cmp -s "$work/class.scores" "$work/loop.scores" ||
  fail "the class form and the three-argument form disagree: $(diff "$work/class.scores" "$work/loop.scores" | head -5)"

printf 'class of %d submissions x %d test stacks, %d cores\n' "$submissions" "$tests" "$cores"
awk -v all="$all" -v one="$one" -v loop="$loop" -v cores="$cores" -v folders="$in_folders" 'BEGIN {
  printf "  %-40s %9.3f s\n", "skladar-grade --exercise, --jobs " cores, all
  printf "  %-40s %9.3f s\n", "the same in folders, with --summary", folders
  printf "  %-40s %9.3f s\n", "skladar-grade --exercise, --jobs 1", one
  printf "  %-40s %9.3f s\n", "shell loop of the three-argument form", loop
  printf "  %-40s %9.1f\n", "ratio loop / class on all cores", loop / all
  printf "  %-40s %9.1f\n", "ratio loop / class on one core", loop / one
}'

# --- peak memory --------------------------------------------------------------------------------
# The peak resident memory (/usr/bin/time) of the class above on all cores, and of the largest
# exercise that the limit of 10 million items allows: 50 generated tests of 100000 items, whose
# expected stacks a one-instruction reference finds (5 million items on the test stacks and as many
# expected), graded for as many submissions as there are cores.
if [[ -x /usr/bin/time ]]; then
  peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
  printf 'pop\n' >"$work/pop.txt"
  cat >"$work/largest.toml" <<TOML
name = "largest"
title = "The largest exercise"
reference = "pop.txt"
[[generate]]
count = 50
n = [99999, 99999]
values = [-1000, 1000]
seed = 1
TOML
  many=()
  for ((c = 0; c < cores; c++)); do many+=("$root/examples/reverse.txt"); done
  class_kb="$(peak "$grader" --exercise "$work/class.toml" --format csv --jobs "$cores" "${subs[@]}")"
  largest_csv_kb="$(peak "$grader" --exercise "$work/largest.toml" --format csv --jobs "$cores" \
    "${many[@]}")"
  largest_json_kb="$(peak "$grader" --exercise "$work/largest.toml" --format jsonl --jobs "$cores" \
    "${many[@]}")"
  printf 'peak resident memory, --jobs %d\n' "$cores"
  printf '  %-40s %9d KB\n' "$submissions submissions x $tests tests, csv" "$class_kb"
  printf '  %-40s %9d KB\n' "largest exercise, $cores submissions, csv" "$largest_csv_kb"
  printf '  %-40s %9d KB\n' "largest exercise, $cores submissions, jsonl" "$largest_json_kb"
fi
