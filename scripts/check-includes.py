#!/usr/bin/env python3
"""Checks the layering by the #include lines under src/.

Modules are the folders of src/ (platform/<folder> counting as one each). The table below
orders them in tiers, lowest first: a module may include its own tier's and lower tiers'
headers, never a higher tier's. Peers of one tier may use each other but never in a cycle.
A folder missing from the table fails too, so a new one takes its place on purpose. Run
from anywhere; `make check-layers` and CI run it.
"""
import collections
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

# The engine, then the kits built on the whole engine, then the game.
LAYERS = [
    ["platform/core"],
    ["platform/store", "platform/input", "platform/audio", "platform/physics", "platform/anim"],
    ["platform/nav", "platform/ui"],
    ["platform/render"],
    ["platform/window"],
    ["platform/kits", "platform/vehicle"],
    ["state"],
    ["services"],
    ["player"],
    ["ai"],
    ["vehicles"],
    ["story"],
    ["frontend"],
    ["level"],
    ["app"],
]
TIER = {m: i for i, tier in enumerate(LAYERS) for m in tier}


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
                    for m in (a, b):
                        if m not in TIER:
                            faults.append(f"{m} is in no layer of the table: {where}")
                    if a in TIER and b in TIER and TIER[b] > TIER[a]:
                        faults.append(f"{a} includes the higher layer {b}: {where}")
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
        if len(component) < 2:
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
