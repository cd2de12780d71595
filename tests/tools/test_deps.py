#!/usr/bin/env python3
"""The package install is quiet for root and for a user who goes through sudo alike: apt-get sees
DEBIAN_FRONTEND=noninteractive either way. Stand-ins on PATH: dpkg-query reports every package
missing, id gives the user, sudo clears the environment as its env_reset does, and apt-get notes
the frontend it was given."""
import os
import pathlib
import subprocess
import sys
import tempfile

TOOLS = pathlib.Path(__file__).resolve().parents[2] / "tools"

STUBS = {
    "dpkg-query": "#!/bin/sh\nexit 1\n",
    "id": '#!/bin/sh\necho "$STUB_UID"\n',
    "sudo": '#!/bin/sh\necho sudo >>"$STUB_LOG"\nexec env -i PATH="$PATH" STUB_LOG="$STUB_LOG" "$@"\n',
    "apt-get": '#!/bin/sh\necho "apt-get $1 frontend=${DEBIAN_FRONTEND:-none}" >>"$STUB_LOG"\n',
}


def install_as(uid):
    with tempfile.TemporaryDirectory() as tmp:
        bin_dir = pathlib.Path(tmp) / "bin"
        bin_dir.mkdir()
        for name, text in STUBS.items():
            (bin_dir / name).write_text(text)
            (bin_dir / name).chmod(0o755)
        log = pathlib.Path(tmp) / "log"
        env = {"PATH": f"{bin_dir}:/usr/bin:/bin", "STUB_UID": str(uid), "STUB_LOG": str(log)}
        subprocess.run(["bash", "-c", f"source '{TOOLS}/deps.sh' && lf_install_deps"], env=env,
                       check=True, stdout=subprocess.DEVNULL, timeout=60)
        return log.read_text().splitlines()


def main():
    failures = []
    for uid, sudo in ((1000, True), (0, False)):
        lines = install_as(uid)
        apt = [line for line in lines if line.startswith("apt-get")]
        expected = ["apt-get update frontend=noninteractive",
                    "apt-get install frontend=noninteractive"]
        if apt != expected or ("sudo" in lines) != sudo:
            failures.append(f"uid {uid}: {lines}")
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
