#!/usr/bin/env python3
"""The application's memory over rounds of signing in and out.

Starts the local news server and the application (offscreen, launch picture off, guide seen,
inside a keyring of its own, as the sign-in stores its secret there), then signs in and out
through the automation channel: opens the sign-in screen over the home screen, types a member's
job number and ID-card characters, taps sign-in, waits for the new home screen; opens the
settings, taps sign-out, waits for the guest's home screen. After the second round and after the
last it samples the application's proportional memory (Pss) and prints the growth a round
beside the target: a round leaves nothing of its screens behind, so the growth stays near zero.

usage: account_cycles_memory.py [BUILD_DIR] [ROUNDS]   (default build/rel, 12 rounds)
"""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import lf_bench  # noqa: E402

TARGET_MIB_PER_ROUND = 0.5
SETTLE_S = 2.0


def app_pid(root, name):
    """The pid of the process called name at or below root."""
    todo = [root]
    while todo:
        pid = todo.pop()
        try:
            with open(f"/proc/{pid}/comm") as c:
                if c.read().strip() == name[:15]:
                    return pid
            with open(f"/proc/{pid}/task/{pid}/children") as c:
                todo.extend(int(p) for p in c.read().split())
        except OSError:
            continue
    return None


def pss_mib(pid):
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith("Pss:"):
                return int(line.split()[1]) / 1024
    return 0.0


def wait_for(f, screen, deadline):
    while True:
        if time.monotonic() > deadline:
            raise RuntimeError(f"{screen} did not show")
        shown = lf_bench.ask(f, {"cmd": "tree"}).get("screen")
        if shown == screen and lf_bench.ask(f, {"cmd": "idle"}).get("idle"):
            return
        time.sleep(0.05)


def do(f, command):
    answer = lf_bench.ask(f, command)
    if not answer.get("ok"):
        raise RuntimeError(f"{command} failed: {answer}")


def round_trip(f, deadline):
    do(f, {"cmd": "open", "screen": "signIn"})
    wait_for(f, "LoginViewController", deadline)
    for tag, text in ((400, "jz1001"), (401, "123X")):
        do(f, {"cmd": "tap", "tag": tag})
        do(f, {"cmd": "type", "text": text})
    do(f, {"cmd": "tap", "name": "loginButton"})
    wait_for(f, "QXBaseSortViewController", deadline)
    do(f, {"cmd": "open", "screen": "settings"})
    wait_for(f, "SettingViewController", deadline)
    do(f, {"cmd": "tap", "name": "logoutButton"})
    wait_for(f, "QXBaseSortViewController", deadline)


def settled_pss(pid):
    """The smallest of a few samples once the screens' deferred deletions have run."""
    samples = []
    end = time.monotonic() + SETTLE_S
    while time.monotonic() < end:
        samples.append(pss_mib(pid))
        time.sleep(0.2)
    return min(samples)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/rel"
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 12
    app = os.path.join(build, "src/app/lanfeng-news")
    keyring = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tools/with-keyring.sh")
    with tempfile.TemporaryDirectory() as tmp, lf_bench.local_server(build, tmp) as config:
        data_dir = lf_bench.app_data_dir(os.path.join(tmp, "app"))
        sock_path = os.path.join(tmp, "a.sock")
        proc = lf_bench.launch([keyring, os.path.join(tmp, "keyring"), app, "--config", config,
                                "--data-dir", data_dir], sock_path)
        pid = None
        try:
            deadline = time.monotonic() + 60
            sock, f = lf_bench.connect(proc, sock_path, deadline, 0.01)
            pid = app_pid(proc.pid, os.path.basename(app))
            if not pid:
                raise RuntimeError("the application's process was not found")
            wait_for(f, "QXBaseSortViewController", deadline)
            figures = {}
            for n in range(1, rounds + 1):
                round_trip(f, time.monotonic() + 60)
                if n in (2, rounds):
                    figures[n] = settled_pss(pid)
            sock.close()
            growth = (figures[rounds] - figures[2]) / (rounds - 2)
            verdict = "met" if growth <= TARGET_MIB_PER_ROUND else "NOT met"
            print(f"after 2 rounds         {figures[2]:6.1f} MiB proportional (Pss)")
            print(f"after {rounds} rounds{' ' * (9 - len(str(rounds)))}{figures[rounds]:6.1f} MiB")
            print(f"growth a round         {growth:6.2f} MiB  target <= {TARGET_MIB_PER_ROUND} MiB: "
                  f"{verdict}")
        finally:
            # The keyring's session ends once the application it runs has ended.
            if pid:
                os.kill(pid, 15)
            else:
                proc.terminate()
            proc.wait(timeout=10)


if __name__ == "__main__":
    main()
