#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The world table's server on loopback: how many recordings it verifies a second for each
processor, and the latency (p50, p99) of sending a run and of reading the table with 64
clients at once, with its SQLite store, with PostgreSQL, and with 4 server processes on one
PostgreSQL (the clients spread over them, as a load balancer would).

Usage: bench/world-scores.py [BUILD] [SECONDS]   (default build, 5 seconds a measurement)
PostgreSQL is measured where Debian's postgresql is installed; each run is a different
recording of the same whole game, so every one is replayed and booked.
"""
import http.client
import multiprocessing
import os
import shutil
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from scores_server import READ, SEND, Postgres, Server  # noqa: E402

CLIENTS = 64
PROCESSES = 8  # client processes, each with CLIENTS / PROCESSES threads
UNLIMITED = ["--runs-per-minute", "0", "--requests-per-minute", "0", "--workers", "96"]


def recording():
    with open(os.path.join(HERE, "..", "tests", "install", "whole-game.script")) as f:
        return "".join(line for line in f if " shot " not in line)


def client_process(ports, kind, seconds, first, count, results):
    """`count` clients, each on a connection of its own, for `seconds`; their latencies."""
    game = recording().encode()
    latencies = []
    lock = threading.Lock()
    deadline = time.monotonic() + seconds

    def client(number):
        port = ports[number % len(ports)]
        connection = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
        mine = []
        sent = 0
        while time.monotonic() < deadline:
            if kind == "post":
                body = game + f"# run {number} {sent}\n".encode()
                sent += 1
                method, path = SEND, "/api/runs"
            else:
                body, method, path = None, READ, "/api/scores?limit=100"
            started = time.monotonic()
            connection.request(method, path, body=body)
            response = connection.getresponse()
            response.read()
            if response.status not in (200, 201):
                raise SystemExit(f"{path}: {response.status}")
            mine.append(time.monotonic() - started)
            if response.getheader("Connection") == "close":
                connection.close()
                connection = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
        with lock:
            latencies.extend(mine)

    threads = [threading.Thread(target=client, args=(first + i,)) for i in range(count)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    results.put(latencies)


def measure(ports, kind, seconds):
    results = multiprocessing.Queue()
    each = CLIENTS // PROCESSES
    processes = [multiprocessing.Process(target=client_process,
                                         args=(ports, kind, seconds, p * each, each, results))
                 for p in range(PROCESSES)]
    started = time.monotonic()
    for process in processes:
        process.start()
    latencies = []
    for _ in processes:
        latencies.extend(results.get())
    for process in processes:
        process.join()
    took = time.monotonic() - started
    latencies.sort()
    if not latencies:
        return "no answers"
    p50 = latencies[len(latencies) // 2] * 1000
    p99 = latencies[min(len(latencies) - 1, int(len(latencies) * 0.99))] * 1000
    rate = len(latencies) / took
    return rate, p50, p99


def report(name, servers, seconds):
    ports = [server.port for server in servers]
    cores = os.cpu_count()
    rate, p50, p99 = measure(ports, "post", seconds)
    print(f"{name:28} POST /api/runs   {rate:8.1f}/s ({rate / cores:5.1f} a second per core)"
          f"  p50 {p50:7.1f} ms  p99 {p99:7.1f} ms")
    rate, p50, p99 = measure(ports, "get", seconds)
    print(f"{name:28} {READ} /api/scores  {rate:8.1f}/s  p50 {p50:7.1f} ms  p99 {p99:7.1f} ms")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 5
    bin_dir = os.path.join(build, "bin")
    work = tempfile.mkdtemp(prefix="zyzy-scores-bench-")
    print(f"{os.cpu_count()} processors, {CLIENTS} clients, {seconds:g} s a measurement")
    try:
        server = Server(bin_dir, ["--db", os.path.join(work, "bench.db")], UNLIMITED)
        try:
            report("SQLite, 1 server", [server], seconds)
        finally:
            server.stop()
        if not Postgres.binaries():
            print("PostgreSQL left out: Debian's postgresql is not installed")
            return
        postgres = Postgres(work)
        try:
            url = postgres.fresh_database("bench")
            server = Server(bin_dir, ["--postgres", url], UNLIMITED)
            try:
                report("PostgreSQL, 1 server", [server], seconds)
            finally:
                server.stop()
            # Four processes share the processors, as four machines would each have their own.
            replays = str(max(1, os.cpu_count() // 4))
            servers = [Server(bin_dir, ["--postgres", url], UNLIMITED + ["--replays", replays])
                       for _ in range(4)]
            try:
                report("PostgreSQL, 4 servers", servers, seconds)
            finally:
                for server in servers:
                    server.stop()
        finally:
            postgres.stop()
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
