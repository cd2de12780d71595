#!/usr/bin/env python3
"""Fails (exit 1) on a timer of its own in the application's code: under src/, outside the
platform layer, a delayed call goes through Dispatch::after, which the idle checks (the
automation channel's, the tests' settle()) count until it runs. A bare QTimer, startTimer or
QBasicTimer would run after the application reports itself idle. Run by CTest as "timers";
by hand:

    tools/check_timers.py --src src [--allow platform]
"""

import argparse
import os
import re
import sys

BARE = re.compile(r"\b(QTimer|QBasicTimer|QChronoTimer|QTimeLine|startTimer\s*\()")
SOURCES = (".h", ".hpp", ".cpp", ".cc")


def code(line):
    """The line without its // comment (string contents are not looked into)."""
    return line.split("//", 1)[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", required=True)
    parser.add_argument("--allow", action="append", default=[],
                        help="a folder under src whose own timers are its machinery")
    args = parser.parse_args()
    allowed = [os.path.normpath(a) for a in args.allow]

    faults = []
    for root, dirs, files in os.walk(args.src):
        dirs.sort()
        rel_root = os.path.relpath(root, args.src)
        if any(rel_root == a or rel_root.startswith(a + os.sep) for a in allowed):
            continue
        for name in sorted(files):
            if not name.endswith(SOURCES):
                continue
            path = os.path.join(root, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = BARE.search(code(line))
                    if m:
                        rel = os.path.relpath(path, args.src)
                        faults.append(f"src/{rel}:{number}: {m.group(1).rstrip(' (')}: delay"
                                      " through Dispatch::after, which the idle checks count")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} bare timer(s)")
        return 1
    print("every delay is counted")
    return 0


if __name__ == "__main__":
    sys.exit(main())
