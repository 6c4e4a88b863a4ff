#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end test of the world table's server: zyzy-scores on loopback books exactly the rows
that a headless replay of a recording books, with their world ranks, in its SQLite store and,
where PostgreSQL is installed, in a scratch PostgreSQL; edited, broken, oversized and endless
recordings are refused within the bounds while the server stays up; a slow client and a flood
from one address are held off while others are served; a name of SQL and HTML comes back as
the text the game wrote; `remove ID` takes a row down.

Usage: world_scores_test.py BIN_DIR WORK_DIR [REPLAY_MEMORY_MIB]
(0 for a sanitizer's build, whose programs reserve more address space than any limit.)
"""
import os
import shutil
import socket
import subprocess
import sys
import threading

from scores_server import READ, Postgres, Server, headless_rows

SOURCE = os.path.dirname(os.path.abspath(__file__))
WHOLE_GAME = os.path.join(SOURCE, "..", "install", "whole-game.script")


def recordings():
    """A won first level and a lost second one (ELF, 90 points); the same with one present
    fewer (ROBIN, 80); the first with a name of SQL and HTML."""
    with open(WHOLE_GAME) as f:
        lines = [line for line in f if " shot " not in line]
    elf = "".join(lines)
    robin = "".join(line for line in lines if not line.startswith("at 45.8 ")).replace(
        '"ELF"', '"ROBIN"')
    hostile = elf.replace('"ELF"', '"\'); DROP TABLE world_rows;--<b>&amp;</b>"')
    return elf, robin, hostile


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def check_booking(server, bin_dir, work):
    """The replay's rows, their ranks, a duplicate booked once, and the hostile name."""
    elf, robin, hostile = recordings()
    expected = {text: headless_rows(bin_dir, text, work) for text in (elf, robin, hostile)}
    check(expected[elf] == [("ELF", 90)] and expected[robin] == [("ROBIN", 80)], expected)

    status, body = server.post_run(robin)
    check(status == 201, (status, body))
    check([(r["name"], r["score"], r["rank"]) for r in body["rows"]] == [("ROBIN", 80, 1)], body)
    status, body = server.post_run(elf)
    check(status == 201 and [(r["name"], r["score"], r["rank"]) for r in body["rows"]] ==
          [("ELF", 90, 1)], (status, body))
    # The same bytes again are not booked twice; other bytes of the same game are, below the
    # older row of the same score.
    status, body = server.post_run(elf)
    check(status == 200 and body["duplicate"] and len(body["rows"]) == 1, (status, body))
    status, body = server.post_run(elf + "# played again\n")
    check(status == 201 and body["rows"][0]["rank"] == 2, (status, body))

    status, body = server.post_run(hostile)
    name = expected[hostile][0][0]
    check(status == 201 and body["rows"][0]["name"] == name, (status, body, name))
    table = server.scores()
    check([(r["rank"], r["name"], r["score"]) for r in table] ==
          [(1, "ELF", 90), (2, "ELF", 90), (3, name, 90), (4, "ROBIN", 80)], table)
    check(all(set(r) == {"id", "rank", "name", "score", "date"} for r in table), table)
    status, _, headers = server.request(READ, "/api/scores?limit=2")
    check(status == 200 and headers["Content-Type"].startswith("application/json"), headers)
    check(len(server.scores(limit=2)) == 2, "limit")
    for limit in ("0", "101", "-1", "x", "1e3", ""):
        check(server.request(READ, f"/api/scores?limit={limit}")[0] == 400, limit)
    return elf


def check_edits(server, bin_dir, work, elf):
    """An edited recording gives its own replay's rows, or 422."""
    # Another name typed: the replay's row is under that name.
    renamed = elf.replace('"ELF"', '"NICK"')
    status, body = server.post_run(renamed)
    check(status == 201 and [(r["name"], r["score"]) for r in body["rows"]] ==
          headless_rows(bin_dir, renamed, work) == [("NICK", 90)], (status, body))
    # A score written in is no command of a recording; presents taken out lower the score.
    for edited in (elf + '"ELF",9999\n', elf.replace("at 0.5 key Esc", "score 9999")):
        status, body = server.post_run(edited)
        check(status == 422 and body["error"].startswith("unreadable recording: line "),
              (status, body))
    fewer = "".join(line for line in elf.splitlines(True) if "key Space" not in line)
    status, body = server.post_run(fewer)
    check(status == 422 and "no row" in body["error"], (status, body))


def check_hostile(server):
    """Broken, cut, oversized and endless recordings: 4xx within the bounds, the server up."""
    elf = recordings()[0]
    cases = {
        "malformed": (bytes(range(256)) * 8, 422),
        "truncated": (elf[: len(elf) // 2].encode(), 422),
        "no end": (elf.replace("at 181 end\n", "").encode(), 422),
        "endless": (b"at 0 key Esc\n" + b"at 1 hold Space 3600\n" * 40 + b"at 3599 end\n", 422),
        "a screenshot": (b"at 1 shot ../../escape\nat 2 end\n", 422),
        "oversized": (b"# " + b"x" * (64 * 1024) + b"\n", 413),
        "empty": (b"", 422),
    }
    # Each answer comes within the client's timeout of 30 seconds; the replay's own bounds are
    # checked by check_replay_bounds.
    for name, (body, want) in cases.items():
        status, answer = server.post_run(body)
        check(status == want, (name, status, answer))
        check(server.alive(), name)
    check(server.request(READ, "/nowhere")[0] == 404, "404")
    check(server.request("DELETE", "/api/runs")[0] == 405, "405")


def check_replay_bounds(bin_dir, store_args, memory):
    """A recording whose game runs for days of its own time is stopped by the replay's CPU time,
    or by its wall-clock deadline, whichever comes first."""
    days = b"at 0.5 key Esc\nat 999000 end\n"
    for bounds, reason in ((["--replay-cpu", "1", "--replay-wall", "120"], "CPU time"),
                           (["--replay-cpu", "120", "--replay-wall", "1"], "longer than")):
        server = Server(bin_dir, store_args, ["--max-time", "1000000", *bounds],
                        replay_memory=memory)
        try:
            status, body = server.post_run(days)
            check(status == 422 and reason in body["error"], (bounds, status, body))
            check(server.alive(), bounds)
        finally:
            server.stop()


def check_slow_and_flood(server):
    """A client that sends half a request and stalls is dropped after the timeout, and while it
    is still connected others are served; a flood from one address is refused with 429 and
    others are served."""
    slow = [socket.create_connection(("127.0.0.1", server.port)) for _ in range(3)]
    for connection in slow:
        connection.sendall(b"POST /api/runs HTTP/1.1\r\nHost: x\r\n")
    check(server.request(READ, "/healthz", source="127.0.0.4")[0] == 200, "served")
    for connection in slow:
        connection.setblocking(False)
        try:
            dropped = connection.recv(1024) == b""
        except BlockingIOError:
            dropped = False
        check(not dropped, "another client was served only after the slow ones were dropped")
    for connection in slow:
        connection.settimeout(30)  # a timeout here is a slow client kept for good
        answer = connection.recv(1024)
        check(answer == b"" or answer.startswith(b"HTTP/1.1 4"), answer)
        connection.close()

    answers = []

    def flood():
        for _ in range(150):
            status, _, headers = server.request(READ, "/healthz", source="127.0.0.2")
            answers.append((status, headers.get("Retry-After")))

    threads = [threading.Thread(target=flood) for _ in range(4)]
    for thread in threads:
        thread.start()
    other = [server.request(READ, "/api/scores", source="127.0.0.3")[0] for _ in range(10)]
    for thread in threads:
        thread.join()
    statuses = [status for status, _ in answers]
    check(statuses.count(429) > 0 and statuses.count(200) > 0, sorted(set(statuses)))
    check(all(int(wait) >= 1 for status, wait in answers if status == 429), "Retry-After")
    check(other == [200] * 10, other)


def check_remove(bin_dir, store_args, server):
    top = server.scores()[0]
    done = subprocess.run([os.path.join(bin_dir, "zyzy-scores"), *store_args, "remove",
                           str(top["id"])], capture_output=True, text=True)
    check(done.returncode == 0, done.stderr)
    check(top["id"] not in [r["id"] for r in server.scores()], "removed")
    again = subprocess.run([os.path.join(bin_dir, "zyzy-scores"), *store_args, "remove",
                            str(top["id"])], capture_output=True, text=True)
    check(again.returncode == 1 and "no row" in again.stderr, again.stderr)


def check_starting_together(bin_dir, url):
    """Servers started at once on a new database apply its migrations once between them."""
    servers, failures = [], []

    def start():
        try:
            servers.append(Server(bin_dir, ["--postgres", url]))
        except AssertionError as failure:
            failures.append(failure)

    threads = [threading.Thread(target=start) for _ in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for server in servers:
        server.stop()
    check(not failures and len(servers) == 4, failures)


def run_store(bin_dir, work, store_args, memory, whole):
    server = Server(bin_dir, store_args,
                    ["--timeout", "2", "--workers", "8", "--requests-per-minute", "600",
                     "--runs-per-minute", "100"],
                    replay_memory=memory)
    try:
        elf = check_booking(server, bin_dir, work)
        check_edits(server, bin_dir, work, elf)
        if whole:
            check_hostile(server)
            check_slow_and_flood(server)
            check_replay_bounds(bin_dir, store_args, memory)
        check_remove(bin_dir, store_args, server)
        check(server.alive(), "the server died")
    finally:
        server.stop()


def main():
    bin_dir, work = sys.argv[1], sys.argv[2]
    memory = sys.argv[3] if len(sys.argv) > 3 else None
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    run_store(bin_dir, work, ["--db", os.path.join(work, "scores.db")], memory, whole=True)
    print("SQLite store: ok")
    if not Postgres.binaries():
        print("PostgreSQL store left out: Debian's postgresql is not installed")
        return
    version = subprocess.run([os.path.join(bin_dir, "zyzy-scores"), "--version"],
                             capture_output=True, text=True, check=True).stdout
    if "postgresql" not in version:
        print("PostgreSQL store left out: this zyzy-scores was built without libpqxx-dev")
        return
    postgres = Postgres(work)
    try:
        run_store(bin_dir, work, ["--postgres", postgres.fresh_database("world")], memory,
                  whole=False)
        check_starting_together(bin_dir, postgres.fresh_database("together"))
    finally:
        postgres.stop()
    print("PostgreSQL store: ok")


if __name__ == "__main__":
    main()
