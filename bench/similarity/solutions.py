# SPDX-License-Identifier: MIT
"""Independent solutions of the three shipped exercises, each in a style of its own.

Every solution here passes every test of its exercise in examples/exercises/ with skladar-grade
(the reversals that use mark get the 70 % that the exercise gives for it); `corpus.py check` grades
them again when it is given the grader.
"""

SUM = {
    "sum_roll": """\
% sum: the running sum rides below the count
        push(0) exch
loop:   dup jnz(round)
        pop
        push(1) jnz(end)
round:  push(3) push(1) roll
        add
        exch push(1) sub
        push(1) jnz(loop)
end:
""",
    "sum_index": """\
% the sum on top, the count below it; index looks at the count
        push(0)
top:    push(1) index jnz(more)
        exch pop push(1) jnz(done)
more:   push(3) push(2) roll add
        exch push(1) sub exch
        push(1) jnz(top)
done:
""",
    "sum_mark": """\
% a mark below the items; add until one is left above it
push(1) add mark exch push(1) roll
Again:
  counttomark push(1) gt
  jnz(Sum)
  counttomark jnz(Has)
  cleartomark push(0) push(1) jnz(Fin)
Has:
  exch pop push(1) jnz(Fin)
Sum:
  add push(1) jnz(Again)
Fin:
""",
    "sum_pairs": """\
% add the two topmost items until one is left
        dup jnz(go)
        pop push(0) push(1) jnz(out)
go:
step:   dup push(1) gt jnz(pair)
        pop push(1) jnz(out)
pair:   push(3) push(1) roll
        add exch push(-1) add
        push(1) jnz(step)
out:
""",
    "sum_unrolled": """\
% two items a round
        push(0) exch
body:   dup push(2) ge
        jnz(two)
        dup jnz(one)
        pop push(1) jnz(stop)
one:    pop add
        push(1) jnz(stop)
two:    push(4) push(1) roll
        add add
        exch push(2) sub
        push(1) jnz(body)
stop:
""",
}

MAX = {
    "max_roll": """\
% the largest so far below the count
        push(1) sub
loop:   dup jnz(round)
        pop
        push(1) jnz(end)
round:  push(3) push(1) roll
        push(2) copy lt
        jnz(keep)
        pop
        push(1) jnz(next)
keep:   exch pop
next:   exch push(1) sub
        push(1) jnz(loop)
end:
""",
    "max_index": """\
% the largest on top, the count below; index fetches copies
        push(1) sub exch
top:    push(1) index jnz(more)
        exch pop push(1) jnz(done)
more:   push(3) push(2) roll
        dup push(2) index
        gt jnz(takex)
        pop push(1) jnz(dec)
takex:  exch pop
dec:    exch push(1) sub exch
        push(1) jnz(top)
done:
""",
    "max_mark": """\
push(1) add mark exch push(1) roll   % mark below the items
scan: counttomark push(1) gt jnz(cmp)
      exch pop push(1) jnz(fin)
cmp:  push(1) index push(1) index ge
      jnz(keep)
      exch pop push(1) jnz(scan)
keep: pop push(1) jnz(scan)
fin:
""",
    "max_branchless": """\
% max(a, b) = b + (a - b) * (a > b), no jump inside a round
step:   dup push(1) gt jnz(pair)
        pop push(1) jnz(out)
pair:   push(3) push(1) roll
        push(2) copy sub
        push(2) index push(2) index gt mul
        add exch pop
        exch push(-1) add
        push(1) jnz(step)
out:
""",
    "max_le": """\
again:  push(1) sub dup jnz(work)
        pop push(1) jnz(finish)
work:   push(3) push(1) roll
        push(1) index push(1) index
        le jnz(second)
        pop push(1) jnz(back)
second: exch pop
back:   exch push(1) jnz(again)
finish:
""",
}

REVERSE = {
    "reverse_roll": """\
% move the top of the part still to do to its bottom
loop:   dup push(1) gt
        jnz(round)
        pop push(1) jnz(end)
round:  exch push(1) index
        push(1) add push(1) roll
        push(-1) add
        push(1) jnz(loop)
end:
""",
    "reverse_mark": """\
        push(1) add mark exch push(1) roll
loop:   counttomark dup
        jnz(move)
        pop cleartomark push(1) jnz(done)
move:   push(1) add push(1) roll
        push(1) jnz(loop)
done:
""",
    "reverse_mark_unrolled": """\
% two items a round below the mark
push(1) add mark exch push(1) roll
Next:
  counttomark dup push(2) ge jnz(Two)
  jnz(One)
  cleartomark push(1) jnz(Out)
One:
  push(2) push(1) roll cleartomark push(1) jnz(Out)
Two:
  push(1) add push(1) roll
  counttomark push(1) add push(1) roll
  push(1) jnz(Next)
Out:
""",
    "reverse_bottom_up": """\
% bring the bottom of the part to the top, growing the part by one each round
        push(2)
grow:   push(2) copy ge
        jnz(turn)
        pop pop push(1) jnz(quit)
turn:   dup push(2) add push(-1) roll
        push(3) push(1) roll
        push(1) add
        push(1) jnz(grow)
quit:
""",
    "reverse_copies": """\
% copy the items in reverse above a mark, then delete the originals
        mark exch
copy:   counttomark push(1) index le
        jnz(take)
del:    dup jnz(remove)
        pop counttomark push(1) add push(-1) roll
        cleartomark push(1) jnz(fin)
take:   counttomark dup add index exch
        push(1) jnz(copy)
remove: counttomark push(2) add push(-1) roll pop
        push(1) sub push(1) jnz(del)
fin:
""",
}

EXERCISES = {"sum": SUM, "max": MAX, "reverse": REVERSE}
