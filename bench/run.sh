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
#      same `wc -c`, and their ratio (target 1.3 at most), for a loop that changes only the top of
#      the stack and, for comparison, for one that rolls the whole stack every fifth step;
#   2. the peak resident memory of that run at 1000 and at 10000 steps;
#   3. the silent worst case: 10000 steps of roll over a big block through skladar-grade;
#   4. loading a program of exactly 10000 bytes and a stack description file of a million items;
# and then the figures of the in-process Google Benchmark binary. Times are the best of a few runs.
# Exits non-zero when any step fails or gives wrong output, when the peak memory grows with the
# trace's length, and (at full sizes only) when the throughput ratio misses its target.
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
rolls_per_loop=1000

fail() {
  echo "bench/run.sh: $*" >&2
  exit 1
}

# --- build ------------------------------------------------------------------------------------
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
printf 'loop: push(1) jnz(loop)\n' >"$work/loop10000.txt"
for ((i = 0; i < 500; i++)); do printf 'push(1) pop\n'; done >"$work/loop1000.txt"
printf 'loop: push(%d) push(1) roll push(1) jnz(loop)\n' "$trace_items" >"$work/rolls.txt"
"$gen" roll-stack "$roll_block" "$max_steps" >"$work/roll.stack"
"$gen" roll-program "$rolls_per_loop" >"$work/roll.txt"
"$gen" program "$program_bytes" >"$work/program.txt"
"$gen" stack "$read_items" >"$work/million.stack"
: >"$work/empty.txt"

echo "Skladar performance: $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(uname -m)," \
  "load average $(cut -d' ' -f1 /proc/loadavg 2>/dev/null || echo unknown)," \
  "$(if ((tiny)); then echo "tiny sizes"; else echo "full sizes"; fi)"

# --- 1. trace throughput ----------------------------------------------------------------------
# Measures the trace of program $1 on the stack file trace.stack and sets t_trace, t_cat, t_null,
# trace_bytes and ratio. The trace is saved for cat and deleted again.
throughput() {
  local prog="$1" stack_bytes need_kb free_kb lines
  stack_bytes=$(wc -c <"$work/trace.stack")
  need_kb=$(((stack_bytes + 100) * max_steps / 1024 * 11 / 10 + 10240))
  free_kb=$(df -Pk "$work" | awk 'NR == 2 { print $4 }')
  ((free_kb >= need_kb)) ||
    fail "a saved trace needs about $((need_kb / 1024)) MB in $work, only $((free_kb / 1024)) MB are free (set TMPDIR)"

  "$skladar" "$prog" "@$work/trace.stack" >"$work/trace.out" 2>"$work/trace.err"
  expect_file "$work/trace.err" "$step_limit_message"
  lines=$(wc -l <"$work/trace.out")
  ((lines == max_steps)) || fail "the trace of $(basename "$prog") has $lines lines, not $max_steps"
  trace_bytes=$(wc -c <"$work/trace.out")

  traced() { "$skladar" "$prog" "@$work/trace.stack" 2>"$work/run.err" | wc -c >"$work/run.bytes"; }
  catted() { cat "$work/trace.out" | wc -c >"$work/cat.bytes"; }
  to_null() { "$skladar" "$prog" "@$work/trace.stack" >/dev/null 2>"$work/null.err"; }
  t_trace=$(best_of traced)
  t_cat=$(best_of catted)
  t_null=$(best_of to_null)
  (($(cat "$work/run.bytes") == trace_bytes)) ||
    fail "skladar | wc -c counted $(cat "$work/run.bytes") bytes, not $trace_bytes"
  (($(cat "$work/cat.bytes") == trace_bytes)) || fail "cat | wc -c counted $(cat "$work/cat.bytes") bytes"
  expect_file "$work/run.err" "$step_limit_message"
  ratio=$(awk -v a="$t_trace" -v b="$t_cat" 'BEGIN { printf "%.2f", a / b }')
  rm -f "$work/trace.out"
}
col() { printf '  %-34s %-24s %s\n' "$1" "$2" "$3"; }

throughput "$work/loop10000.txt"
top=("$t_trace" "$t_cat" "$t_null" "$trace_bytes" "$ratio")
ratio_met=$(awk -v r="$ratio" -v t="$ratio_target" 'BEGIN { print (r <= t) ? 1 : 0 }')
throughput "$work/rolls.txt"
rolls=("$t_trace" "$t_cat" "$t_null" "$trace_bytes" "$ratio")

if ((tiny)); then
  verdict="not checked at tiny sizes"
elif ((ratio_met)); then
  verdict="met"
else
  verdict="MISSED"
fi
echo
echo "1. Trace throughput: a stack of $trace_items items of varied width, $max_steps steps"
col "" "only the top changes" "a roll of all items every 5th step"
col "program" "loop: push(1) jnz(loop)" "loop: push($trace_items) push(1) roll push(1) jnz(loop)"
col "trace size" "$(mb "${top[3]}")" "$(mb "${rolls[3]}")"
col "skladar PROG @STACK | wc -c" "$(ms "${top[0]}") ($(gbps "${top[3]}" "${top[0]}"))" \
  "$(ms "${rolls[0]}") ($(gbps "${rolls[3]}" "${rolls[0]}"))"
col "cat TRACE | wc -c" "$(ms "${top[1]}") ($(gbps "${top[3]}" "${top[1]}"))" \
  "$(ms "${rolls[1]}") ($(gbps "${rolls[3]}" "${rolls[1]}"))"
col "skladar PROG @STACK > /dev/null" "$(ms "${top[2]}") ($(gbps "${top[3]}" "${top[2]}"))" \
  "$(ms "${rolls[2]}") ($(gbps "${rolls[3]}" "${rolls[2]}"))"
col "ratio skladar / cat" "${top[4]}" "${rolls[4]}"
echo "  target for the first: ratio <= $ratio_target ($verdict); the second has no target"
trace_bytes=${top[3]}

# --- 2. peak resident memory ------------------------------------------------------------------
# The same stack and the same kind of lines, once for 1000 steps and once for 10000.
with_rusage "$skladar" "$work/loop1000.txt" "@$work/trace.stack" 2>/dev/null | wc -c >"$work/rss.bytes"
rss_short=$(peak_kb) bytes_short=$(cat "$work/rss.bytes")
with_rusage "$skladar" "$work/loop10000.txt" "@$work/trace.stack" 2>/dev/null | wc -c >"$work/rss.bytes"
rss_long=$(peak_kb) bytes_long=$(cat "$work/rss.bytes")
((bytes_long == trace_bytes)) || fail "the measured run wrote $bytes_long bytes, not $trace_bytes"
# Growth beyond noise: more than a quarter and more than 4 MB.
rss_grows=$(awk -v a="$rss_short" -v b="$rss_long" 'BEGIN { print (b > a * 1.25 && b > a + 4096) ? 1 : 0 }')

echo
echo "2. Peak resident memory of 'skladar PROG @STACK | wc -c' ($(rusage_tool))"
printf '  %-20s %14s %14s\n' "steps" "1000" "10000"
printf '  %-20s %14s %14s\n' "trace" "$(mb "$bytes_short")" "$(mb "$bytes_long")"
printf '  %-20s %11s KB %11s KB\n' "peak resident" "$rss_short" "$rss_long"
((rss_grows == 0)) || fail "the peak memory grows with the trace: $rss_short KB, then $rss_long KB"

# --- 3. the silent worst case -----------------------------------------------------------------
# The test stack: the roll arguments "$roll_block 2" over and over, 0 on top. The submission pops
# the 0 and then runs roll after roll until the step limit; every roll moves each of the
# $roll_block items below its arguments by two places, which leaves the next arguments on top.
graded() {
  local rc=0
  "$grade" "$work/roll.stack" "$1" "$work/report.txt" >"$work/score.txt" || rc=$?
  ((rc == 1)) || fail "skladar-grade exited with $rc, not 1"
}
t_grade=$(best_of graded "$work/roll.txt")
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

if ((!tiny && !ratio_met)); then
  fail "the trace throughput ratio ${top[4]} misses its target of $ratio_target"
fi
