#!/usr/bin/env python3
"""Checks the layering by the #include lines under src/.

Modules are the folders of src/ (platform/<folder> counting as one each). Fails, listing
the lines at fault, when the engine (src/platform/) includes a header of the game, or when
modules include each other in a cycle. Run from anywhere; `make check-layers` and CI run it.
"""
import collections
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# Cycles known and not yet broken, each as its sorted modules. A new cycle, or one of
# these growing, fails. The store screen buys weapons through the level manager, which
# reads the store's items for the shop detour.
KNOWN_CYCLES = {("frontend", "level")}


def module(path):
    parts = path.split("/")
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    return parts[0]


def main():
    edges = collections.defaultdict(set)
    lines = collections.defaultdict(list)  # (from, to) -> ["file:line -> header"]
    faults = []
    for folder, _, files in os.walk(ROOT):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, ROOT).replace(os.sep, "/")
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or not os.path.exists(os.path.join(ROOT, m.group(1))):
                        continue
                    a, b = module(rel), module(m.group(1))
                    if a == b:
                        continue
                    where = f"src/{rel}:{number} -> {m.group(1)}"
                    if a.startswith("platform") and not b.startswith("platform"):
                        faults.append(f"engine includes game code: {where}")
                    edges[a].add(b)
                    lines[(a, b)].append(where)

    # Strongly connected components (Tarjan): each of more than one module is a cycle.
    index, low, stack, on_stack, counter = {}, {}, [], set(), [0]
    components = []

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            components.append(sorted(component))

    for v in sorted(list(edges)):
        if v not in index:
            visit(v)
    for component in components:
        if len(component) < 2 or tuple(component) in KNOWN_CYCLES:
            continue
        faults.append("include cycle between " + ", ".join(component) + ":")
        for a in component:
            for b in component:
                for where in lines.get((a, b), []):
                    faults.append("    " + where)

    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
