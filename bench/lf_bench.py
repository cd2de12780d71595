"""What the benchmark scripts share: the local news server with the launch picture off, the
application's data folder with the guide seen, and the automation channel.

Import from a script one folder below bench/:
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    import lf_bench
"""
import contextlib
import json
import os
import socket
import subprocess
import time
import urllib.request


def ask(sock_file, command):
    """Sends one automation command and returns its answer."""
    sock_file.write((json.dumps(command) + "\n").encode())
    sock_file.flush()
    return json.loads(sock_file.readline())


def first_row(node):
    """The first news row (MainCell) in an automation tree, or None."""
    if node.get("class") == "MainCell":
        return node
    for child in node.get("children", []):
        found = first_row(child)
        if found:
            return found
    return None


@contextlib.contextmanager
def local_server(build, tmp):
    """Runs the build's news server on a free port with its data under tmp, its launch picture
    switched off (its request answers a status other than 0); yields the application's
    configuration file that points at it."""
    server = subprocess.Popen([os.path.join(build, "devserver/news-devserver"), "--port", "0",
                               "--data", os.path.join(tmp, "srv")],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        base = server.stdout.readline().strip()
        port = base.split(":")[2].split("/")[0]
        script = json.dumps({"path": "lunBoImages/geturl_app.do",
                             "body": "{\"status\":\"1\"}", "times": 100000}).encode()
        urllib.request.urlopen(urllib.request.Request(
            base.split("/dravenholt")[0] + "/_dev/script", data=script,
            headers={"Content-Type": "application/json"})).read()
        config = os.path.join(tmp, "app.ini")
        with open(config, "w") as c:
            c.write(f"[server]\nscheme=http\nhost=127.0.0.1\nport={port}\npath=/dravenholt\n")
        yield config
    finally:
        server.terminate()
        server.wait(timeout=10)


def app_data_dir(path):
    """Makes an application data folder in which the guide has been seen; returns path."""
    os.makedirs(os.path.join(path, "Preferences"))
    with open(os.path.join(path, "Preferences/settings.json"), "w") as s:
        json.dump({"FirstGuideShow": True}, s)
    return path


def launch(argv, sock_path):
    """Starts a program offscreen with an automation socket at sock_path."""
    if os.path.exists(sock_path):
        os.unlink(sock_path)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    return subprocess.Popen(argv + ["--automation", sock_path], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def connect(proc, sock_path, deadline, pause):
    """Connects to the program's automation socket, trying every pause seconds until the
    deadline (time.monotonic()); returns (socket, its file)."""
    while True:
        sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            sock.connect(sock_path)
            return sock, sock.makefile("rwb")
        except OSError:
            sock.close()
            if time.monotonic() > deadline or proc.poll() is not None:
                raise RuntimeError(f"{proc.args[0]} did not open its automation socket")
            time.sleep(pause)
