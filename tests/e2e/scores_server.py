# SPDX-License-Identifier: MIT
"""The world table's server for the end-to-end tests: zyzy-scores started on loopback, plain
HTTP requests to it from any loopback address, a scratch PostgreSQL, and the rows a headless
replay books into a fresh copy of the shipped table."""
import glob
import http.client
import json
import os
import pwd
import shutil
import subprocess
import tempfile

# The methods of HTTP (upper case is what the protocol sends).
READ = "get".upper()
SEND = "post".upper()
GAME_FILES = ["santa.zy", "earth.zy", "level1.zy", "level2.zy", "zyzy.zy"]


class Server:
    """zyzy-scores on 127.0.0.1 and a port of its own choosing, stopped by stop()."""

    def __init__(self, bin_dir, store_args, extra_args=(), replay_memory=None):
        command = [os.path.join(bin_dir, "zyzy-scores"), *store_args, "--port", "0",
                   *extra_args]
        if replay_memory is not None:
            command += ["--replay-memory", str(replay_memory)]
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        if "listening on" not in line:
            self.process.wait(10)
            raise AssertionError(f"zyzy-scores did not start: {line!r}")
        self.port = int(line.rstrip().rstrip("/").rsplit(":", 1)[1])

    def request(self, method, path, body=None, source="127.0.0.1", headers=None, timeout=30):
        """(status, parsed JSON or None, headers) of one request from `source`."""
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout,
                                                source_address=(source, 0))
        try:
            connection.request(method, path, body=body, headers=headers or {})
            response = connection.getresponse()
            data = response.read()
            try:
                parsed = json.loads(data) if data else None
            except ValueError:
                parsed = None
            return response.status, parsed, dict(response.getheaders())
        finally:
            connection.close()

    def post_run(self, recording, source="127.0.0.1"):
        if isinstance(recording, str):
            recording = recording.encode()
        return self.request(SEND, "/api/runs", recording, source)[:2]

    def scores(self, limit=100):
        status, body, _ = self.request(READ, f"/api/scores?limit={limit}")
        assert status == 200, (status, body)
        return body["scores"]

    def alive(self):
        return self.process.poll() is None and self.request(READ, "/healthz")[0] == 200

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        assert self.process.returncode in (0, -15), self.process.returncode


def headless_rows(bin_dir, recording, work):
    """The rows (name, score) a headless replay books into a fresh copy of the shipped table:
    those of the table afterwards that were not in it before."""
    game = tempfile.mkdtemp(dir=work)
    for name in GAME_FILES:
        shutil.copy(os.path.join(bin_dir, name), game)
    script = os.path.join(game, "in.script")
    with open(script, "w") as f:
        f.write(recording)
    before = read_table(os.path.join(game, "zyzy.zy"))
    subprocess.run([os.path.join(bin_dir, "zyzy"), "--headless", "--dir", game, "--script",
                    script, "--shots", game], check=True)
    rows = []
    for row in read_table(os.path.join(game, "zyzy.zy")):
        if row in before:
            before.remove(row)
        else:
            rows.append(row)
    shutil.rmtree(game)
    return rows


def read_table(path):
    rows = []
    with open(path, "rb") as f:
        for line in f.read().decode("cp437").splitlines():
            name, score = line.rsplit(",", 1)
            rows.append((name.strip('"'), int(score)))
    return rows


class Postgres:
    """A scratch PostgreSQL cluster from Debian's postgresql, listening only on a socket in its
    own folder, run by a user that is not root (PostgreSQL refuses root): the caller's, or
    `nobody` when the tests run as root. None of it when PostgreSQL is not installed."""

    @staticmethod
    def binaries():
        found = sorted(glob.glob("/usr/lib/postgresql/*/bin/initdb"))
        return os.path.dirname(found[-1]) if found else None

    def __init__(self, work):
        self.bin = self.binaries()
        self.folder = tempfile.mkdtemp(prefix="pg-", dir=work)
        self.user_id = None
        if os.getuid() == 0:
            nobody = pwd.getpwnam("nobody")
            self.user_id = (nobody.pw_uid, nobody.pw_gid)
            os.chmod(work, 0o755)
            os.chown(self.folder, *self.user_id)
        self.data = os.path.join(self.folder, "data")
        self._run(["initdb", "-D", self.data, "-U", "zyzy", "--auth=trust", "-E", "UTF8",
                   "--locale=C"])
        self._run(["pg_ctl", "-D", self.data, "-w", "-l", os.path.join(self.folder, "log"),
                   "-o", f"-k {self.folder} -c listen_addresses= -c max_connections=200",
                   "start"])
        self.url = f"postgresql://zyzy@/postgres?host={self.folder}"

    def _run(self, command):
        def become_user():
            if self.user_id:
                os.setgid(self.user_id[1])
                os.setuid(self.user_id[0])
        subprocess.run([os.path.join(self.bin, command[0]), *command[1:]], check=True,
                       stdout=subprocess.DEVNULL, preexec_fn=become_user, cwd=self.folder)

    def fresh_database(self, name):
        """The URL of a new, empty database of the cluster."""
        self._run(["createdb", "-h", self.folder, "-U", "zyzy", name])
        return f"postgresql://zyzy@/{name}?host={self.folder}"

    def stop(self):
        self._run(["pg_ctl", "-D", self.data, "-w", "-m", "immediate", "stop"])

