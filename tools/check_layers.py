#!/usr/bin/env python3
"""Checks the includes under src/ against the layers declared in src/CMakeLists.txt.

Fails (exit 1) when a file includes a header of a layer its own layer may not use, when a file
lies in a folder of no layer, or when folders include each other in a cycle. Run by CTest as
"layers"; by hand:

    tools/check_layers.py --src src --layer 'NAME=FOLDER,FOLDER:USED,USED[:whole]' ...

A layer may use the layers it names and, through them, everything they may use. A folder belongs
to the layer with the longest folder that is a prefix of it. The folders of a "whole" layer count
as one folder in the cycle check (their pieces use one another freely).
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]')
SOURCES = (".h", ".hpp", ".cpp", ".cc")


class Layer:
    def __init__(self, spec):
        name, _, rest = spec.partition("=")
        parts = rest.split(":")
        self.name = name
        self.folders = [f for f in parts[0].split(",") if f]
        self.uses = [u for u in (parts[1] if len(parts) > 1 else "").split(",") if u]
        self.whole = len(parts) > 2 and parts[2] == "whole"


def closure(layers):
    """Every layer each layer may use, directly or through another."""
    out = {}

    def visit(name, seen):
        for used in layers[name].uses:
            if used not in layers:
                sys.exit(f"layer {name} uses {used}, which is not declared")
            if used not in seen:
                seen.add(used)
                visit(used, seen)
        return seen

    for name in layers:
        out[name] = visit(name, set())
        if name in out[name]:
            sys.exit(f"layer {name} uses itself through {sorted(out[name])}")
    return out


def owner(folder, layers):
    best, length = None, -1
    for layer in layers.values():
        for f in layer.folders:
            if (folder == f or folder.startswith(f + "/")) and len(f) > length:
                best, length = layer, len(f)
    return best


def node(folder, layers):
    """The cycle check's unit for a folder: the folder, or a whole layer's first folder."""
    layer = owner(folder, layers)
    return layer.folders[0] if layer and layer.whole else folder


def includes(src):
    """(file relative to src, line number, included path relative to src) for every include of a
    file under src."""
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(SOURCES):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    # From src/ as the build's include path gives it, else beside the file.
                    for base in (src, root):
                        candidate = os.path.normpath(os.path.join(base, target))
                        if os.path.isfile(candidate):
                            yield rel, number, os.path.relpath(candidate, src)
                            break


def cycles(edges):
    """The strongly connected components of more than one node (Tarjan)."""
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def strong(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                strong(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                out.append(sorted(component))

    for v in sorted(edges):
        if v not in index:
            strong(v)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", required=True)
    parser.add_argument("--layer", action="append", required=True, type=Layer)
    args = parser.parse_args()
    layers = {layer.name: layer for layer in args.layer}
    allowed = closure(layers)

    errors = []
    edges = {}    # folder node -> folder nodes it includes
    example = {}  # (from, to) -> the first include that makes the edge
    for rel, number, target in includes(args.src):
        here, there = os.path.dirname(rel), os.path.dirname(target)
        mine, theirs = owner(here, layers), owner(there, layers)
        where = f"src/{rel}:{number}"
        if mine is None:
            errors.append(f"{where}: folder {here or '.'} belongs to no layer")
            continue
        if theirs is None:
            errors.append(f"{where}: includes {target}, whose folder belongs to no layer")
            continue
        if theirs is not mine and theirs.name not in allowed[mine.name]:
            errors.append(f"{where}: includes {target}: {mine.name} may not use {theirs.name}"
                          f" (it may use {', '.join(sorted(allowed[mine.name])) or 'nothing'})")
        a, b = node(here, layers), node(there, layers)
        if a != b:
            edges.setdefault(a, set()).add(b)
            example.setdefault((a, b), f"{where} includes {target}")

    for component in cycles(edges):
        lines = [example[(a, b)] for a in component for b in sorted(edges.get(a, ()))
                 if b in component]
        errors.append(f"folders include each other in a cycle: {', '.join(component)}\n    "
                      + "\n    ".join(lines))

    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} layer fault(s)")
        return 1
    print("layers hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
