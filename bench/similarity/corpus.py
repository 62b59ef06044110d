#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The similarity benchmark: a corpus of independent solutions and planted copies, and its figures.

  corpus.py generate OUT [--seed N]          writes OUT/<exercise>/*.txt and OUT/truth.json
  corpus.py measure BIN OUT [--goals]        runs skladar-similar on each exercise's folder and
                                             prints recall and false positives; with --goals the
                                             status is 1 when a goal is missed
  corpus.py check BIN OUT [GRADER]           grade the solutions (with GRADER), generate (two three-technique copies of each solution)
                                             and measure with the goals, as the tests do
  corpus.py sweep BIN OUT                    recall and false positives for other k, windows and
                                             thresholds
  corpus.py timing BIN OUT COUNT             writes COUNT submissions to OUT/class and times one
                                             run on 15 cores and on 2 (taskset -c 0,1)

A copy is made from one solution with one technique, or with three different ones, the ways students
hide copying: renamed labels, changed comments and layout, reordered label blocks, inserted
do-nothing pairs, changed constants in unused code, the program inside a longer one.
"""

import json
import os
import random
import re
import shutil
import subprocess
import sys
import time

# The solutions are imported from beside this script, which leaves no bytecode cache in the
# source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from solutions import EXERCISES  # noqa: E402

TECHNIQUES = ["rename", "layout", "reorder", "pairs", "unused", "embed"]
WORDS = ["zanka", "krog", "konec", "naprej", "nazaj", "vrh", "dno", "korak", "dalje", "stop",
         "tocka", "skok", "pot", "cilj", "start", "Ven", "L", "x", "lab", "blok"]
COMMENTS = ["% moja resitev", "% tu se sesteje", "% zanka", "% konec", "% TODO preveri",
            "% najprej stevec", "% zamenjam", "% to dela", "% iz vaj", "% pomozno"]
PAIRS = [[("push", "0"), ("pop", None)], [("dup", None), ("pop", None)],
         [("exch", None), ("exch", None)]]

TOKEN = re.compile(r"([A-Za-z_]\w*)\s*(?:\(\s*(-?\d+|[A-Za-z_]\w*)\s*\))?\s*(:)?")


def parse(text):
    """The program as ('label', name) and ('ins', keyword, argument) items."""
    items = []
    for line in text.splitlines():
        line = line.split("%", 1)[0]
        for m in TOKEN.finditer(line):
            if m.group(3):
                items.append(("label", m.group(1)))
            else:
                items.append(("ins", m.group(1).lower(), m.group(2)))
    return items


def render(items, rng=None):
    """Items as text: plain, or with a random layout, case and comments when rng is given."""
    out, line = [], []
    per_line = rng.randint(1, 4) if rng else 3
    indent = " " * (rng.choice([0, 2, 4, 8]) if rng else 8)
    upper = rng.random() < 0.3 if rng else False

    def flush():
        if line:
            text = indent + " ".join(line)
            if rng and rng.random() < 0.3:
                text += "   " + rng.choice(COMMENTS)
            out.append(text)
            line.clear()

    if rng and rng.random() < 0.7:
        out.append(rng.choice(COMMENTS))
    for item in items:
        if item[0] == "label":
            flush()
            out.append(item[1] + ":")
            continue
        word = item[1].upper() if upper else item[1]
        line.append(word + ("(" + item[2] + ")" if item[2] is not None else ""))
        if len(line) >= per_line:
            flush()
    flush()
    return "\n".join(out) + "\n"


def labels_of(items):
    return [i[1] for i in items if i[0] == "label"]


def rename_items(items, rng, taken=()):
    names = {}
    used = set(n.lower() for n in taken)
    for old in labels_of(items):
        while True:
            new = rng.choice(WORDS) + str(rng.randint(1, 99))
            if new.lower() not in used:
                break
        used.add(new.lower())
        names[old.lower()] = new
    out = []
    for item in items:
        if item[0] == "label":
            out.append(("label", names[item[1].lower()]))
        elif item[1] == "jnz" and item[2] and item[2].lower() in names:
            out.append(("ins", "jnz", names[item[2].lower()]))
        else:
            out.append(item)
    return out


def rename_text(text, rng):
    """Renames the labels in the text itself, keeping its layout and comments."""
    items = parse(text)
    renamed = rename_items(items, rng)
    mapping = {a[1].lower(): b[1] for a, b in zip(items, renamed) if a[0] == "label"}
    code, _, _ = text.partition("\0")
    lines = []
    for line in code.splitlines():
        body, pct, comment = line.partition("%")
        body = re.sub(r"[A-Za-z_]\w*",
                      lambda m: mapping.get(m.group(0).lower(), m.group(0))
                      if re.match(r"\s*(:|\))", body[m.end():]) else m.group(0), body)
        lines.append(body + pct + comment)
    return "\n".join(lines) + "\n"


def is_goto(block):
    ins = [i for i in block if i[0] == "ins"]
    return (len(ins) >= 2 and ins[-1][1] == "jnz" and ins[-2][1] == "push" and
            ins[-2][2] not in ("0", "-0"))


def reorder(items, rng):
    """The label blocks in another order, with the jumps that keep the program's meaning."""
    blocks, current = [], []
    for item in items:
        if item[0] == "label" and any(i[0] == "ins" for i in current):
            blocks.append(current)
            current = []
        current.append(item)
    blocks.append(current)
    if not labels_of(blocks[-1]) or any(i[0] == "ins" for i in blocks[-1]):
        blocks.append([("label", "fin%d" % rng.randint(100, 999))])
    for b in range(len(blocks) - 1):
        if not is_goto(blocks[b]):
            blocks[b] = blocks[b] + [("ins", "push", "1"), ("ins", "jnz", labels_of(blocks[b + 1])[0])]
    middle = blocks[1:-1]
    rng.shuffle(middle)
    if blocks[0] and blocks[0][0][0] == "label":
        # The entry block is jumped to: start with a jump to it.
        first = [("ins", "push", "1"), ("ins", "jnz", labels_of(blocks[0])[0])]
        middle = [blocks[0]] + middle
        rng.shuffle(middle)
        return [first] and sum([first] + middle + [blocks[-1]], [])
    return sum([blocks[0]] + middle + [blocks[-1]], [])


def insert_pairs(items, rng, count=3):
    out = list(items)
    for _ in range(count):
        places = [i for i in range(len(out) + 1) if i == 0 or out[i - 1][0] == "ins"]
        at = rng.choice(places)
        out[at:at] = [("ins",) + p for p in rng.choice(PAIRS)]
    return out


def unused_block(rng):
    """Leftover test code after an unconditional jump past it: nothing jumps into it."""
    name = "stari%d" % rng.randint(1, 99)
    after = "mimo%d" % rng.randint(1, 99)
    consts = [str(rng.randint(1, 50)) for _ in range(3)]
    return [("ins", "push", "1"), ("ins", "jnz", after), ("label", name),
            ("ins", "push", consts[0]), ("ins", "push", consts[1]), ("ins", "add", None),
            ("ins", "push", consts[2]), ("ins", "mul", None), ("ins", "pop", None),
            ("label", after)]


def change_constants(items, rng):
    """Items with every constant of the unused block changed."""
    out, inside = [], False
    for item in items:
        if item[0] == "label":
            inside = item[1].startswith("stari")
        elif inside and item[1] == "push":
            item = ("ins", "push", str(int(item[2]) + rng.randint(1, 9)))
        out.append(item)
    return out


def embed(items, rng, others):
    """The program inside a longer one: other programs' code before and after it."""
    before = rename_items(parse(rng.choice(others)), rng, labels_of(items))
    after = rename_items(parse(rng.choice(others)), rng, labels_of(items) + labels_of(before))
    return before + items + after


def make_copy(text, techniques, rng, others):
    """A copy of `text` made with `techniques`; for "unused" also the original it copies."""
    items = parse(text)
    original = text
    if "unused" in techniques:
        block = unused_block(rng)
        at = len(items)
        while at > 0 and items[at - 1][0] == "label":
            at -= 1
        items = items[:at] + block + items[at:]
        original = render(items)
        items = change_constants(items, rng)
    if "embed" in techniques:
        items = embed(items, rng, others)
    if "reorder" in techniques:
        items = reorder(items, rng)
    if "pairs" in techniques:
        items = insert_pairs(items, rng)
    if techniques == ["rename"]:
        return original, rename_text(text, rng)
    if "rename" in techniques:
        items = rename_items(items, rng)
    return original, render(items, rng if "layout" in techniques else None)


def generate(out, seed, threes=4):
    rng = random.Random(seed)
    truth = {"planted": [], "groups": {}}
    for exercise, solutions in EXERCISES.items():
        folder = os.path.join(out, exercise)
        os.makedirs(folder, exist_ok=True)
        others = [t for e, s in EXERCISES.items() if e != exercise for t in s.values()]
        for name, text in solutions.items():
            def write(file, content, group=name):
                with open(os.path.join(folder, file), "w", encoding="utf-8") as f:
                    f.write(content)
                truth["groups"][exercise + "/" + file] = group
            write(name + ".txt", text)
            plans = [[t] for t in TECHNIQUES]
            plans += [sorted(rng.sample(TECHNIQUES, 3)) for _ in range(threes)]
            for n, plan in enumerate(plans):
                original, copy = make_copy(text, plan, rng, others)
                source = name + ".txt"
                if original != text:
                    source = "%s_orig%d.txt" % (name, n)
                    write(source, original)
                target = "%s_copy%d_%s.txt" % (name, n, "+".join(plan))
                write(target, copy)
                truth["planted"].append({"a": exercise + "/" + source, "b": exercise + "/" + target,
                                         "techniques": plan})
    with open(os.path.join(out, "truth.json"), "w") as f:
        json.dump(truth, f, indent=1)
    return truth


def run_class(binary, folder, extra=()):
    files = sorted(os.path.join(folder, f) for f in os.listdir(folder))
    result = subprocess.run([binary, "--format", "json", *extra, "--", *files],
                            capture_output=True, check=True)
    return json.loads(result.stdout)


def measure(binary, out, goals):
    with open(os.path.join(out, "truth.json")) as f:
        truth = json.load(f)
    def key(path):
        return os.path.relpath(path, out)
    listed, everything = {}, {}
    for exercise in EXERCISES:
        folder = os.path.join(out, exercise)
        for pair in run_class(binary, folder):
            listed[frozenset((key(pair["a"]), key(pair["b"])))] = pair["similarity"]
        for pair in run_class(binary, folder, ["--threshold", "0"]):
            everything[frozenset((key(pair["a"]), key(pair["b"])))] = pair["similarity"]
    groups = truth["groups"]
    planted = {frozenset((p["a"], p["b"])): len(p["techniques"]) for p in truth["planted"]}
    figures = {}
    for n in (1, 3):
        pairs = [p for p, k in planted.items() if k == n]
        found = [p for p in pairs if p in listed]
        figures["recall_%d" % n] = (len(found), len(pairs))
    # Independent: every pair of the same exercise whose sources are different solutions.
    by_exercise = {}
    for f, g in groups.items():
        by_exercise.setdefault(f.split("/")[0], []).append(f)
    independent, false_pos = 0, 0
    for files in by_exercise.values():
        for i in range(len(files)):
            for j in range(i + 1, len(files)):
                if groups[files[i]] != groups[files[j]]:
                    independent += 1
                    false_pos += frozenset((files[i], files[j])) in listed
    figures["false_positives"] = (false_pos, independent)
    # Of those, the pairs of two solutions as written, before any copying.
    written = [f for f in groups if os.path.basename(f) == groups[f] + ".txt"]
    solution_pairs = [frozenset((a, b)) for a in written for b in written
                      if a < b and a.split("/")[0] == b.split("/")[0]]
    figures["solutions_listed"] = (sum(p in listed for p in solution_pairs), len(solution_pairs))
    # The planted pairs among as many top-ranked pairs (threshold 0) as there are planted ones,
    # leaving out the pairs of two copies of one solution, which are copies too but not planted.
    ranked = sorted(((p, s) for p, s in everything.items()
                     if p in planted or len(set(groups[f] for f in p)) > 1), key=lambda kv: -kv[1])
    top = set(p for p, _ in ranked[:len(planted)])
    figures["planted_in_top"] = (len(top & set(planted)), len(planted))
    missed = [sorted(p) for p in planted if p not in listed]
    for name, (a, b) in figures.items():
        print("%-16s %4d / %-4d %6.1f %%" % (name, a, b, 100.0 * a / b if b else 0))
    for m in missed:
        print("missed:", " ".join(m), "%.4f" % everything.get(frozenset(m), 0))
    if not goals:
        return 0
    ok = (figures["recall_1"][0] == figures["recall_1"][1] and
          figures["recall_3"][0] >= 0.9 * figures["recall_3"][1] and
          figures["false_positives"][0] <= 0.02 * figures["false_positives"][1])
    print("goals met" if ok else "goals NOT met")
    return 0 if ok else 1


def scores(binary, out, extra):
    """Every pair's similarity, by pair of names relative to `out`."""
    found = {}
    for exercise in EXERCISES:
        for pair in run_class(binary, os.path.join(out, exercise), ["--threshold", "0", *extra]):
            found[frozenset((os.path.relpath(pair["a"], out), os.path.relpath(pair["b"], out)))] = \
                pair["similarity"]
    return found


def sweep(binary, out):
    """Recall and false positives for k, window and threshold around the defaults."""
    with open(os.path.join(out, "truth.json")) as f:
        truth = json.load(f)
    groups = truth["groups"]
    planted = {frozenset((p["a"], p["b"])): len(p["techniques"]) for p in truth["planted"]}
    files = sorted(groups)
    independent = [frozenset((a, b)) for i, a in enumerate(files) for b in files[i + 1:]
                   if a.split("/")[0] == b.split("/")[0] and groups[a] != groups[b]]
    print("   k  w  threshold  recall_1  recall_3  false_pos")
    for k in (3, 4, 5, 6):
        for w in (2, 3, 4, 5):
            found = scores(binary, out, ["--kgram", str(k), "--window", str(w)])
            for t in (0.3, 0.4, 0.5, 0.6):
                r = {n: sum(found.get(p, 0) >= t for p, m in planted.items() if m == n) /
                     sum(1 for m in planted.values() if m == n) for n in (1, 3)}
                fp = sum(found.get(p, 0) >= t for p in independent) / len(independent)
                print("%4d %2d %10.2f %9.3f %9.3f %10.4f" % (k, w, t, r[1], r[3], fp))


def timing(binary, out, count, seed=7):
    rng = random.Random(seed)
    folder = os.path.join(out, "class")
    os.makedirs(folder, exist_ok=True)
    solutions = [t for s in EXERCISES.values() for t in s.values()]
    for i in range(count):
        base = rng.choice(solutions)
        plan = sorted(rng.sample(TECHNIQUES, rng.randint(1, 3)))
        _, copy = make_copy(base, plan, rng, solutions)
        with open(os.path.join(folder, "s%04d.txt" % i), "w") as f:
            f.write(copy)
    files = sorted(os.path.join(folder, f) for f in os.listdir(folder))
    for label, prefix, jobs in (("15 cores", [], 15), ("2 cores", ["taskset", "-c", "0,1"], 2)):
        best = None
        for _ in range(5):
            start = time.perf_counter()
            subprocess.run(prefix + [binary, "--jobs", str(jobs), "--format", "json", "--", *files],
                           stdout=subprocess.DEVNULL, check=True)
            elapsed = time.perf_counter() - start
            best = elapsed if best is None else min(best, elapsed)
        print("%d submissions, %s: %.3f s (best of 5)" % (count, label, best))


def solutions_pass(grader, work):
    """Whether every solution passes every test of its exercise (marks cost what they cost)."""
    exercises = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples",
                             "exercises")
    folder = os.path.join(work + "-solutions")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    ok = True
    for exercise, solutions in EXERCISES.items():
        for name, text in solutions.items():
            path = os.path.join(folder, name + ".txt")
            with open(path, "w") as f:
                f.write(text)
            result = subprocess.run([grader, "--exercise", os.path.join(exercises, exercise + ".toml"),
                                     "--format", "json", path], capture_output=True, check=True)
            tests = json.loads(result.stdout)[0]["tests"]
            if any(t["status"] != "passed" for t in tests):
                print("solution %s does not pass: %s" % (name, [t["status"] for t in tests]))
                ok = False
    return ok


def main(argv):
    if len(argv) >= 3 and argv[1] == "generate":
        seed = int(argv[argv.index("--seed") + 1]) if "--seed" in argv else 2026
        threes = int(argv[argv.index("--threes") + 1]) if "--threes" in argv else 4
        generate(argv[2], seed, threes)
        return 0
    if len(argv) >= 4 and argv[1] == "measure":
        return measure(argv[2], argv[3], "--goals" in argv)
    if len(argv) in (4, 5) and argv[1] == "check":
        # The small corpus that the tests run: the goals must hold on it.
        if len(argv) == 5 and not solutions_pass(argv[4], argv[3]):
            return 1
        shutil.rmtree(argv[3], ignore_errors=True)
        generate(argv[3], 2026, 2)
        return measure(argv[2], argv[3], True)
    if len(argv) == 4 and argv[1] == "sweep":
        sweep(argv[2], argv[3])
        return 0
    if len(argv) == 5 and argv[1] == "timing":
        timing(argv[2], argv[3], int(argv[4]))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
