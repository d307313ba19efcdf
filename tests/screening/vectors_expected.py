#!/usr/bin/python3
"""Expected results of the security-vector merges, from Python's ordered
dict keys (an ordered set): writes data/vectors_expected.txt, which the C++
test reads.

Run:  /usr/bin/python3 tests/screening/vectors_expected.py > tests/screening/data/vectors_expected.txt
"""
import random

rnd = random.Random(7316)
UNIVERSE = 60


def ids(n, unique=False):
    if unique:
        return rnd.sample(range(UNIVERSE), n)
    return [rnd.randrange(UNIVERSE) for _ in range(n)]


def ordered_union(target, source):
    held = dict.fromkeys(target)
    return list(target) + [x for x in dict.fromkeys(source) if x not in held]


for case in range(6):
    target = ids(rnd.randrange(0, 25))          # may repeat: kept as it is
    source = ids(rnd.randrange(0, 40))
    print("merge", " ".join(map(str, target)), "|", " ".join(map(str, source)), "|",
          " ".join(map(str, ordered_union(target, source))))

# Leaf blocks (members unique, as blocks keep them) and kinds over them.
leaves = {f"L{i}": ids(rnd.randrange(0, 20), unique=True) for i in range(6)}
kinds = {"K0": ["L1", "L2"], "K1": ["L3", "L4", "L5"]}
for name, members in leaves.items():
    print("leaf", name, " ".join(map(str, members)))
for name, children in kinds.items():
    print("kind", name, " ".join(children))


def own(name):
    return list(leaves.get(name, []))  # a kind has no members of its own


def of_children(name, with_children):
    return [m for c in kinds.get(name, []) for m in leaves[c]] if with_children else []


for names in (["L0"], ["L0", "L1"], ["L2", "L0", "L1"], ["K0"], ["L0", "K0"], ["K1", "L3", "K0"]):
    for with_children in (0, 1):
        # The first block's own members as they are; everything after only once.
        first = own(names[0])
        rest = of_children(names[0], with_children)
        for n in names[1:]:
            rest += own(n) + of_children(n, with_children)
        expected = ordered_union(first, rest)
        print("blocks", with_children, " ".join(names), "|", " ".join(map(str, expected)))
