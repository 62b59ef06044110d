#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The performance figures of the tool, in one command:
#
#   bench/run.sh          full sizes: a trace of about a gigabyte, a million-item stack file
#   bench/run.sh --tiny   the same steps at tiny sizes, in seconds (CI runs this)
#
# Configures a Release build in build-bench (with -DSKLADAR_BENCH=ON), builds the tools and the
# benchmarks, generates the inputs into a temporary directory ($TMPDIR or /tmp) and prints:
#   1. trace throughput: `skladar PROG @STACK | wc -c` against `cat` of the same trace through the
#      same `wc -c` (target ratio 1.3 at most), and `skladar PROG @STACK > /dev/null` against `cat`
#      of the trace into /dev/null (target 2 at most), for a loop that changes only the top of the
#      stack and for loops whose every fifth step or so rolls the whole stack, copies half of it,
#      indexes its bottom item or clears half of it to a mark;
#   2. the peak resident memory of that run at 1000 and at 10000 steps;
#   3. the silent worst case: 10000 steps of roll over a big block through skladar-grade;
#   4. loading a program of exactly 10000 bytes and a stack description file of a million items;
# and then the figures of the in-process Google Benchmark binary. Times are the best of a few runs.
# The build needs Google Benchmark (Debian package libbenchmark-dev): when it is missing, the script
# installs it as tools/install-deps.sh installs (apt-get as root, sudo apt-get for a user whom sudo
# lets in), or says what to install and stops.
# Exits non-zero when any step fails or gives wrong output, when the peak memory grows with the
# trace's length, and (at full sizes only) when a throughput ratio misses its target.
set -euo pipefail
shopt -s inherit_errexit
export LC_ALL=C

usage() {
  echo "usage: bench/run.sh [--tiny]" >&2
  exit 2
}
tiny=0
case "$#:${1:-}" in
  0:) ;;
  1:--tiny) tiny=1 ;;
  *) usage ;;
esac

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
if ((tiny)); then
  trace_items=200 roll_block=200 read_items=10000 reps=1 bench_args=(--tiny --benchmark_min_time=0.01)
else
  trace_items=20000 roll_block=20000 read_items=1000000 reps=3 bench_args=()
fi
program_bytes=10000
max_steps=10000
ratio_target=1.3
null_target=2
rolls_per_loop=1000

fail() {
  echo "bench/run.sh: $*" >&2
  exit 1
}

# --- build ------------------------------------------------------------------------------------
# Google Benchmark, which the in-process benchmarks are written in: a Debian package, or a CMake
# package of its own under /usr/local.
have_benchmark() {
  { command -v dpkg-query >/dev/null 2>&1 &&
    dpkg-query -W -f='${Status}' libbenchmark-dev 2>/dev/null | grep -q "install ok installed"; } ||
    compgen -G '/usr/local/lib*/cmake/benchmark/benchmarkConfig.cmake' >/dev/null ||
    compgen -G '/usr/local/lib/*/cmake/benchmark/benchmarkConfig.cmake' >/dev/null
}
if ! have_benchmark; then
  apt=()
  if command -v apt-get >/dev/null 2>&1; then
    if (($(id -u) == 0)); then
      apt=(apt-get)
    elif command -v sudo >/dev/null 2>&1 &&
      { sudo -n true 2>/dev/null || [[ " $(id -nG 2>/dev/null) " =~ \ (sudo|wheel|admin)\  ]]; }; then
      apt=(sudo apt-get)
    fi
  fi
  ((${#apt[@]})) ||
    fail "the benchmarks need Google Benchmark: ask an administrator to install it, as root: apt-get install libbenchmark-dev"
  echo "bench/run.sh: installing Google Benchmark with ${apt[*]} install libbenchmark-dev" >&2
  { "${apt[@]}" update -q &&
    DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -q --no-install-recommends libbenchmark-dev; } >&2 ||
    fail "installing libbenchmark-dev failed"
fi
mkdir -p "$build"
log="$build/bench-build.log"
if ! { cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSKLADAR_BENCH=ON \
         -DBUILD_TESTING=OFF &&
       cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target \
         skladar skladar-grade skladar_bench skladar-bench-gen skladar-peak-rss; } >"$log" 2>&1; then
  cat "$log" >&2
  fail "the build failed"
fi
skladar="$build/skladar"
grade="$build/skladar-grade"
gen="$build/skladar-bench-gen"

work="$(mktemp -d "${TMPDIR:-/tmp}/skladar-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# --- helpers ----------------------------------------------------------------------------------
# Runs "$@" $reps times and prints the best wall time in seconds. The command must send all of its
# output to files.
best_of() {
  local best="" t0 t1 r
  for ((r = 0; r < reps; r++)); do
    t0=$EPOCHREALTIME
    "$@"
    t1=$EPOCHREALTIME
    best=$(awk -v a="$t0" -v b="$t1" -v best="$best" \
      'BEGIN { d = b - a; if (best == "" || d < best) best = d; printf "%.6f", best }')
  done
  echo "$best"
}

# Runs "$@" and records its peak resident memory for peak_kb, with /usr/bin/time -v or, where
# that is missing (or SKLADAR_BENCH_RUSAGE=wrapper), with skladar-peak-rss.
with_rusage() {
  if [[ "${SKLADAR_BENCH_RUSAGE:-}" != wrapper ]] && /usr/bin/time -v -o "$work/rusage.txt" true 2>/dev/null; then
    /usr/bin/time -v -o "$work/rusage.txt" "$@"
  else
    "$build/skladar-peak-rss" "$work/rusage.kb" "$@"
    echo "Maximum resident set size (kbytes): $(cat "$work/rusage.kb")" >"$work/rusage.txt"
  fi
}
# The peak resident memory, in kilobytes, of the last command run with_rusage.
peak_kb() { awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/rusage.txt"; }
rusage_tool() {
  if [[ "${SKLADAR_BENCH_RUSAGE:-}" != wrapper ]] && /usr/bin/time -v -o /dev/null true 2>/dev/null; then
    echo "/usr/bin/time -v"
  else
    echo "skladar-peak-rss"
  fi
}

# Formats seconds, bytes and kilobytes for the table.
ms() { awk -v s="$1" 'BEGIN { printf "%.1f ms", s * 1000 }'; }
us() { awk -v s="$1" 'BEGIN { printf "%.2f us", s * 1e6 }'; }
mb() { awk -v b="$1" 'BEGIN { printf "%.1f MB", b / 1e6 }'; }
gbps() { awk -v b="$1" -v s="$2" 'BEGIN { printf "%.2f GB/s", b / s / 1e9 }'; }
row() { printf '  %-44s %s\n' "$1" "$2"; }

# Checks that file $1 holds exactly the bytes printf makes of $2.
expect_file() {
  if ! cmp -s "$1" <(printf "$2"); then
    echo "--- $1:" >&2
    head -c 400 "$1" >&2
    fail "unexpected output in $(basename "$1")"
  fi
}
step_limit_message='Program bi se izvajal ve\xe8 kot 10000 korakov.\n'

# --- inputs -----------------------------------------------------------------------------------
"$gen" stack "$trace_items" >"$work/trace.stack"
"$gen" half-mark-stack "$trace_items" >"$work/half-mark.stack"
printf 'loop: push(1) jnz(loop)\n' >"$work/loop10000.txt"
for ((i = 0; i < 500; i++)); do printf 'push(1) pop\n'; done >"$work/loop1000.txt"
"$gen" roll-stack "$roll_block" "$max_steps" >"$work/roll.stack"
"$gen" roll-program "$rolls_per_loop" >"$work/grade-roll.txt"
"$gen" program "$program_bytes" >"$work/program.txt"
"$gen" stack "$read_items" >"$work/million.stack"
: >"$work/empty.txt"

echo "Skladar performance: $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(uname -m)," \
  "load average $(cut -d' ' -f1 /proc/loadavg 2>/dev/null || echo unknown)," \
  "$(if ((tiny)); then echo "tiny sizes"; else echo "full sizes"; fi)"

# --- 1. trace throughput ----------------------------------------------------------------------
# Measures the trace of program $1 on the stack file $2 and sets t_trace, t_cat, t_null, t_catnull,
# trace_bytes, ratio (through the pipe), null_ratio (into /dev/null) and load (the load average
# when the measurement ended). The four commands take turns, $reps rounds, and each keeps its best
# time. The trace is saved for cat and deleted again.
throughput() {
  local prog="$1" stack="$2" stack_bytes need_kb free_kb lines r t
  stack_bytes=$(wc -c <"$stack")
  need_kb=$(((stack_bytes * 2 + 100) * max_steps / 1024 * 11 / 10 + 10240))
  free_kb=$(df -Pk "$work" | awk 'NR == 2 { print $4 }')
  ((free_kb >= need_kb)) ||
    fail "a saved trace needs about $((need_kb / 1024)) MB in $work, only $((free_kb / 1024)) MB are free (set TMPDIR)"

  "$skladar" "$prog" "@$stack" >"$work/trace.out" 2>"$work/trace.err"
  expect_file "$work/trace.err" "$step_limit_message"
  lines=$(wc -l <"$work/trace.out")
  ((lines == max_steps)) || fail "the trace of $(basename "$prog") has $lines lines, not $max_steps"
  trace_bytes=$(wc -c <"$work/trace.out")

  traced() { "$skladar" "$prog" "@$stack" 2>"$work/run.err" | wc -c >"$work/run.bytes"; }
  catted() { cat "$work/trace.out" | wc -c >"$work/cat.bytes"; }
  to_null() { "$skladar" "$prog" "@$stack" >/dev/null 2>"$work/null.err"; }
  cat_null() { cat "$work/trace.out" >/dev/null; }
  t_trace="" t_cat="" t_null="" t_catnull=""
  for ((r = 0; r < reps; r++)); do
    t=$(reps=1 best_of traced) && t_trace=$(least "$t_trace" "$t")
    t=$(reps=1 best_of catted) && t_cat=$(least "$t_cat" "$t")
    t=$(reps=1 best_of to_null) && t_null=$(least "$t_null" "$t")
    t=$(reps=1 best_of cat_null) && t_catnull=$(least "$t_catnull" "$t")
  done
  (($(cat "$work/run.bytes") == trace_bytes)) ||
    fail "skladar | wc -c counted $(cat "$work/run.bytes") bytes, not $trace_bytes"
  (($(cat "$work/cat.bytes") == trace_bytes)) || fail "cat | wc -c counted $(cat "$work/cat.bytes") bytes"
  expect_file "$work/run.err" "$step_limit_message"
  expect_file "$work/null.err" "$step_limit_message"
  ratio=$(awk -v a="$t_trace" -v b="$t_cat" 'BEGIN { printf "%.2f", a / b }')
  null_ratio=$(awk -v a="$t_null" -v b="$t_catnull" 'BEGIN { printf "%.2f", a / b }')
  load=$(cut -d' ' -f1 /proc/loadavg 2>/dev/null || echo unknown)
  rm -f "$work/trace.out"
}
# The smaller of two times, the first of which may be empty.
least() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", (a == "" || b < a) ? b : a }'; }
col() { printf '  %-12s %10s %11s %11s %6s %11s %11s %6s %5s\n' "$@"; }

half=$((trace_items / 2))
kinds=(top roll copy index cleartomark)
declare -A program_of stack_of
program_of[top]='loop: push(1) jnz(loop)'
program_of[roll]="loop: push($trace_items) push(1) roll push(1) jnz(loop)"
program_of[copy]="loop: push($half) copy cleartomark push(1) jnz(loop)"
program_of[index]="loop: push($((trace_items - 1))) index pop push(1) jnz(loop)"
program_of[cleartomark]="loop: mark push($((half - 1))) copy cleartomark cleartomark push(1) jnz(loop)"
stack_of[top]=trace.stack stack_of[roll]=trace.stack stack_of[index]=trace.stack
stack_of[copy]=half-mark.stack stack_of[cleartomark]=half-mark.stack
declare -A result_of
missed=()
for kind in "${kinds[@]}"; do
  printf '%s\n' "${program_of[$kind]}" >"$work/$kind.txt"
  throughput "$work/$kind.txt" "$work/${stack_of[$kind]}"
  result_of[$kind]="$t_trace $t_cat $ratio $t_null $t_catnull $null_ratio $trace_bytes $load"
  awk -v r="$ratio" -v t="$ratio_target" 'BEGIN { exit !(r > t) }' && missed+=("$kind through the pipe ($ratio)")
  awk -v r="$null_ratio" -v t="$null_target" 'BEGIN { exit !(r > t) }' && missed+=("$kind into /dev/null ($null_ratio)")
done

if ((tiny)); then
  verdict="not checked at tiny sizes"
elif ((${#missed[@]} == 0)); then
  verdict="all met"
else
  verdict="MISSED: ${missed[*]}"
fi
echo
echo "1. Trace throughput: $max_steps steps on a stack of $trace_items items of varied width, best of $reps" \
  "taking turns; $(nproc) cores, load average at the end of each row"
col "program" "trace" "| wc -c" "cat | wc -c" "ratio" "> null" "cat > null" "ratio" "load"
for kind in "${kinds[@]}"; do
  read -r a b c d e f g h <<<"${result_of[$kind]}"
  col "$kind" "$(mb "$g")" "$(ms "$a")" "$(ms "$b")" "$c" "$(ms "$d")" "$(ms "$e")" "$f" "$h"
done
echo "  the programs (the stack: copy and cleartomark a mark at $half and none above it):"
for kind in "${kinds[@]}"; do printf '    %-12s %s\n' "$kind" "${program_of[$kind]}"; done
echo "  targets: ratio through the pipe <= $ratio_target, into /dev/null <= $null_target ($verdict)"
read -r _ _ _ _ _ _ trace_bytes _ <<<"${result_of[top]}"

# --- 2. peak resident memory ------------------------------------------------------------------
# The same stack and the same kind of lines, once for 1000 steps and once for 10000: the top-only
# loop, and a roll of the whole stack every fifth step.
for ((i = 0; i < 200; i++)); do printf 'push(%d) push(1) roll push(1) pop\n' "$trace_items"; done >"$work/roll1000.txt"
peak_of() {
  with_rusage "$skladar" "$1" "@$work/trace.stack" 2>/dev/null | wc -c >"$work/rss.bytes"
  peak=$(peak_kb) bytes=$(cat "$work/rss.bytes")
}
peak_of "$work/loop1000.txt" && rss_short=$peak bytes_short=$bytes
peak_of "$work/loop10000.txt" && rss_long=$peak bytes_long=$bytes
((bytes_long == trace_bytes)) || fail "the measured run wrote $bytes_long bytes, not $trace_bytes"
peak_of "$work/roll1000.txt" && roll_short=$peak roll_bytes_short=$bytes
peak_of "$work/roll.txt" && roll_long=$peak roll_bytes_long=$bytes
peak_of "$work/empty.txt" && rss_empty=$peak
line_bytes=$((bytes_long / max_steps))
# Growth beyond noise: more than a quarter and more than 4 MB.
grows() { awk -v a="$1" -v b="$2" 'BEGIN { print (b > a * 1.25 && b > a + 4096) ? 1 : 0 }'; }
rss_grows=$(grows "$rss_short" "$rss_long")
roll_grows=$(grows "$roll_short" "$roll_long")

echo
echo "2. Peak resident memory of 'skladar PROG @STACK | wc -c' ($(rusage_tool)); a trace line is" \
  "$(awk -v b="$line_bytes" 'BEGIN { printf "%.1f KB", b / 1000 }'), an empty program on the" \
  "same stack peaks at $rss_empty KB"
printf '  %-20s %14s %14s\n' "steps" "1000" "10000"
printf '  %-20s %14s %14s\n' "trace, top only" "$(mb "$bytes_short")" "$(mb "$bytes_long")"
printf '  %-20s %11s KB %11s KB\n' "peak resident" "$rss_short" "$rss_long"
printf '  %-20s %14s %14s\n' "trace, roll" "$(mb "$roll_bytes_short")" "$(mb "$roll_bytes_long")"
printf '  %-20s %11s KB %11s KB\n' "peak resident" "$roll_short" "$roll_long"
((rss_grows == 0)) || fail "the peak memory grows with the trace: $rss_short KB, then $rss_long KB"
((roll_grows == 0)) || fail "the peak memory of rolls grows with the trace: $roll_short KB, then $roll_long KB"

# --- 3. the silent worst case -----------------------------------------------------------------
# The test stack: the roll arguments "$roll_block 2" over and over, 0 on top. The submission pops
# the 0 and then runs roll after roll until the step limit; every roll moves each of the
# $roll_block items below its arguments by two places, which leaves the next arguments on top.
graded() {
  local rc=0
  "$grade" "$work/roll.stack" "$1" "$work/report.txt" >"$work/score.txt" || rc=$?
  ((rc == 1)) || fail "skladar-grade exited with $rc, not 1"
}
t_grade=$(best_of graded "$work/grade-roll.txt")
expect_file "$work/report.txt" "$step_limit_message"
t_grade0=$(best_of graded "$work/empty.txt")
expect_file "$work/report.txt" 'Vsebina sklada po koncu izvajanja programa ni prava.\n'
# Step 0 pops the count; then every loop runs its rolls, a push and a jnz.
roll_steps=$(awk -v s="$max_steps" -v r="$rolls_per_loop" 'BEGIN { n = s - 1; print n - int(n / (r + 2)) * 2 }')
per_step=$(awk -v a="$t_grade" -v b="$t_grade0" -v s="$max_steps" 'BEGIN { printf "%.9f", (a - b) / s }')

echo
echo "3. Silent worst case: skladar-grade, $max_steps steps ($roll_steps of them roll) over a block of $roll_block items"
row "skladar-grade, the roll submission" "$(ms "$t_grade")"
row "skladar-grade, an empty submission" "$(ms "$t_grade0")  (reading the test stack, judging)"
row "per step (the difference / $max_steps)" "$(us "$per_step")"

# --- 4. loading -------------------------------------------------------------------------------
program_size=$(wc -c <"$work/program.txt")
((program_size == program_bytes)) || fail "the program has $program_size bytes, not $program_bytes"
load_program() { "$skladar" "$work/program.txt" >"$work/load.out" 2>"$work/load.err"; }
load_nothing() { "$skladar" "$work/empty.txt" >"$work/empty.out" 2>"$work/empty.err"; }
load_stack() { "$skladar" "$work/empty.txt" "@$work/million.stack" >"$work/stack.out" 2>"$work/stack.err"; }
loads=$((reps * 3))
t_program=$(reps=$loads best_of load_program)
t_nothing=$(reps=$loads best_of load_nothing)
t_stack=$(best_of load_stack)
expect_file "$work/load.err" 'Vrstica 1: ukaz pop zahteva na skladu vsaj en element.\n'
(($(wc -l <"$work/load.out") == 1)) || fail "the program of $program_bytes bytes did not stop at its first step"
expect_file "$work/empty.out" ''
expect_file "$work/empty.err" ''
expect_file "$work/stack.out" ''
expect_file "$work/stack.err" ''
million_bytes=$(wc -c <"$work/million.stack")

echo
echo "4. Loading (skladar on an empty stack, best of $loads; the stack file best of $reps)"
row "an empty program (process start)" "$(ms "$t_nothing")"
row "a program of $program_bytes bytes, first step fails" "$(ms "$t_program")"
row "an empty program, @stack of $read_items items" "$(ms "$t_stack")  ($(mb "$million_bytes") file)"

# --- 5. in-process benchmarks -----------------------------------------------------------------
echo
echo "5. In-process benchmarks (skladar_bench ${bench_args[*]})"
"$build/skladar_bench" "${bench_args[@]}" 2>&1 || fail "skladar_bench failed"

if ((!tiny && ${#missed[@]} > 0)); then
  fail "trace throughput targets missed: ${missed[*]}"
fi
