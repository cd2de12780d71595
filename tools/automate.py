#!/usr/bin/env python3
"""Sends one request to the application's automation channel and prints the answer line.

Usage: automate.py SOCKET 'JSON'
Exits 0 when the answer says "ok": true, 1 when it does not, 2 when the channel is unreachable.
"""
import json
import socket
import sys


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    path, request = argv[1], argv[2].strip()
    try:
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as sock:
            sock.settimeout(60)
            sock.connect(path)
            sock.sendall(request.encode("utf-8") + b"\n")
            answer = b""
            while not answer.endswith(b"\n"):
                chunk = sock.recv(65536)
                if not chunk:
                    break
                answer += chunk
    except OSError as err:
        print(f"automate.py: cannot talk to {path}: {err}", file=sys.stderr)
        return 2
    line = answer.decode("utf-8", "replace").strip()
    print(line)
    try:
        return 0 if json.loads(line).get("ok") is True else 1
    except (ValueError, AttributeError):
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
