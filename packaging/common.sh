# SPDX-License-Identifier: MIT
# Helpers shared by the packaging checks: sourced, not run. The caller sets $work (a scratch
# directory), $examples (the examples directory) and the name used in messages, $check_name.

fail() {
  echo "$check_name: $*" >&2
  exit 1
}

# Runs a command with its output kept in a log that is shown only when the command fails.
quiet() {
  if ! "$@" >"$work/log" 2>&1; then
    cat "$work/log" >&2
    fail "failed: $*"
  fi
}

# Fails unless a command's standard output is exactly the expected text.
expect_output() {
  local expected="$1" actual
  shift
  actual="$("$@")" || fail "failed: $*"
  [[ "$actual" == "$expected" ]] || fail "$*: printed '$actual', expected '$expected'"
}

# Fails unless the sorted list of lines $2 equals $1; $3 names the list in the message.
expect_lines() {
  if [[ "$2" != "$1" ]]; then
    diff <(echo "$1") <(echo "$2") >&2 || true
    fail "$3 differ from the expected ones (< expected, > found)"
  fi
}

# Grades the reversal examples and one program that is no reversal with a grader program, which
# checks each score itself; the report files go to the work directory.
grade_examples() {
  local grader="$1"
  "$grader" "$examples/reverse.stack" "$examples/reverse.txt" "$work/report1.txt" 10 ||
    fail "$grader: wrong score"
  "$grader" "$examples/reverse_mark.stack" "$examples/reverse_mark.txt" "$work/report2.txt" 7 ||
    fail "$grader: wrong score"
  "$grader" "$examples/reverse.stack" "$examples/sum.txt" "$work/report3.txt" 0 ||
    fail "$grader: wrong score"
}

# Runs the trace of the reversal example and one grading with the commands in directory $1.
run_commands() {
  local bin="$1"
  expect_output "  36   6                 jnz(end)                   (3) 3 2 1" \
    sh -c '"$1" "$2" 1 2 3 3 | tail -n 1' sh "$bin/skladar" "$examples/reverse.txt"
  expect_output 10 "$bin/skladar-grade" "$examples/reverse.stack" "$examples/reverse.txt" \
    "$work/report.txt"
  expect_output "$(printf 'a,b,similarity,a_in_b,b_in_a\n%s,%s,1.0000,1.0000,1.0000' \
    "$examples/sum.txt" "$examples/sum.txt")" \
    "$bin/skladar-similar" --format csv "$examples/sum.txt" "$examples/sum.txt"
}

# Renders the man page file $1 and fails on any warning of man or groff.
check_man_page() {
  local file="$1" name
  name="$(basename "$file")"
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" >"$work/$name.txt" 2>"$work/$name.err" ||
    fail "man could not render $file"
  [[ ! -s "$work/$name.err" ]] || { cat "$work/$name.err" >&2; fail "$file renders with warnings"; }
  grep -q '^NAME' "$work/$name.txt" || fail "$file rendered without a NAME section"
}

# Fails unless the playground page $1 holds the licence notices of what it is built from.
check_page_notices() {
  local notice
  for notice in '@codemirror/view' 'Marijn Haverbeke' 'Emscripten authors' 'Rich Felker' 'Doug Lea' \
    'LLVM Exceptions' 'O programu'; do
    grep -qF "$notice" "$1" || fail "$1 does not hold '$notice'"
  done
}
