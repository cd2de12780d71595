#!/usr/bin/env python3
"""Checks the includes under src/ against the layers declared in src/CMakeLists.txt.

Fails (exit 1) when a file includes a header of a layer its own layer may not use, when a file
lies in a folder of no layer, or when folders include each other in a cycle. With --tests, the
suites are held to the same lines: a suite in tests/<folder> belongs to the layer of src/<folder>,
and what it includes through the shared fixtures (tests/support) counts as its own include.
Suites in folders of no layer (the local server's, the tools') are not checked. Run by
CTest as "layers"; by hand:

    tools/check_layers.py --src src [--tests tests] --layer 'NAME=FOLDER,FOLDER:USED,USED[:whole]' ...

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


def sources(top):
    for root, dirs, files in os.walk(top):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCES):
                yield os.path.join(root, name)


def file_includes(path, bases):
    """(line number, included file) for each include of path found from one of bases (the
    build's include paths) or beside the file."""
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            for base in (*bases, os.path.dirname(path)):
                candidate = os.path.normpath(os.path.join(base, m.group(1)))
                if os.path.isfile(candidate):
                    yield number, candidate
                    break


def includes(src):
    """(file relative to src, line number, included path relative to src) for every include of a
    file under src."""
    for path in sources(src):
        for number, target in file_includes(path, (src,)):
            yield os.path.relpath(path, src), number, os.path.relpath(target, src)


def suite_includes(src, tests):
    """(suite file relative to tests, line number, included path relative to src, the fixture
    it came through or None) for every header of src a suite includes, directly or through the
    fixtures under tests/support (a fixture's header brings its source file along)."""
    support = os.path.join(tests, "support")
    bases = (src, tests)
    expanded = {}

    def through(fixture, seen):
        # The src headers a fixture includes, itself, in its source file (which comes with it)
        # or through other fixtures.
        if fixture not in expanded:
            found = []
            body = os.path.splitext(fixture)[0] + ".cpp"
            files = [fixture] + ([body] if body != fixture and os.path.isfile(body) else [])
            for _, target in (t for f in files for t in file_includes(f, bases)):
                if target.startswith(support + os.sep):
                    if target not in seen:
                        found += through(target, seen | {target})
                elif target.startswith(src + os.sep):
                    found.append(target)
            expanded[fixture] = found
        return expanded[fixture]

    for path in sources(tests):
        if path.startswith(support + os.sep):
            continue
        rel = os.path.relpath(path, tests)
        for number, target in file_includes(path, bases):
            if target.startswith(support + os.sep):
                for header in through(target, {target}):
                    yield rel, number, os.path.relpath(header, src), os.path.relpath(target, tests)
            elif target.startswith(src + os.sep):
                yield rel, number, os.path.relpath(target, src), None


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
    parser.add_argument("--tests", help="also check the suites in this folder")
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

    if args.tests:
        src, tests = os.path.normpath(args.src), os.path.normpath(args.tests)
        reported = set()
        for rel, number, target, via in suite_includes(src, tests):
            mine, theirs = owner(os.path.dirname(rel), layers), owner(os.path.dirname(target), layers)
            if mine is None:
                continue
            if theirs is not mine and theirs.name not in allowed[mine.name]:
                key = (rel, number, theirs.name)
                if key in reported:
                    continue
                reported.add(key)
                how = f"{via}, which includes {target}" if via else target
                errors.append(f"tests/{rel}:{number}: includes {how}: a suite of {mine.name}"
                              f" may not use {theirs.name}")

    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} layer fault(s)")
        return 1
    print("layers hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
