#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The SCPI server's figures against the emulator: a query answered from the state (FREQ?),
a setting with *OPC? against the bare serial exchange of the same frequency command, 16
clients x 1000 queries at once with every reply checked in order, and the idle CPU of the
server with 16 idle clients against none.

Usage: scpi_bench.py KOLVANE_CTL KOLVANE_SIM [--samples N] [--idle-seconds S]
Prints one Markdown table row a figure on stdout, progress on stderr.
"""
import argparse
import os
import re
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import termios
import threading
import time
import tty

# A reply as late as the real line makes it: the four bytes of the frequency command and the
# acknowledgement take 2.6 ms at 19200 Bd, 8N1.
LINE_DELAY_MS = 3
CLIENTS = 16
QUERIES = 1000
# The frequency command for 1000 Hz on Sinus, word 7549, and the acknowledgement.
FREQUENCY_COMMAND = bytes([0x53, 0x00, 0x1D, 0x7D])
ACK = 0xD3
WAIT_SECONDS = 30


def log(text):
    print("scpi bench: " + text, file=sys.stderr, flush=True)


def start_emulator(sim, delay_ms=0):
    options = ["--delay-ms", str(delay_ms)] if delay_ms else []
    process = subprocess.Popen([sim] + options, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    path = process.stdout.readline().split(": ", 1)[1].strip()
    return process, path


def start_server(ctl, device, env):
    server = subprocess.Popen([ctl, "--port", device, "serve", "--listen", "127.0.0.1:0"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                              env=env)
    found = re.search(r"127\.0\.0\.1:(\d+)", server.stdout.readline())
    if not found:
        raise SystemExit("scpi bench: serve did not start")
    return server, int(found.group(1))


class Client:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), WAIT_SECONDS)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.buffer = b""

    def send(self, text):
        self.sock.sendall(text.encode() + b"\n")

    def line(self):
        while b"\n" not in self.buffer:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise EOFError("the server closed the connection")
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line.decode()

    def ask(self, text):
        self.send(text)
        return self.line()

    def close(self):
        self.sock.close()


def round_trips_ms(client, line, samples, expect=None):
    times = []
    for _ in range(samples):
        start = time.perf_counter()
        reply = client.ask(line)
        times.append((time.perf_counter() - start) * 1000)
        if expect is not None and reply != expect:
            raise SystemExit("scpi bench: %s answered %r" % (line, reply))
    return times


class BareLink:
    """The emulator's terminal written and read directly, as a program without the server would."""

    def __init__(self, device):
        self.fd = os.open(device, os.O_RDWR | os.O_NOCTTY)
        tty.setraw(self.fd)
        termios.tcflush(self.fd, termios.TCIOFLUSH)

    def exchange_ms(self):
        """The frequency command, until its acknowledgement."""
        start = time.perf_counter()
        os.write(self.fd, FREQUENCY_COMMAND)
        while True:
            data = os.read(self.fd, 64)
            if data and data[-1] == ACK:
                break
        return (time.perf_counter() - start) * 1000

    def close(self):
        os.close(self.fd)


def interleaved_ms(bare, client, samples):
    """The bare exchange and the setting through the server, one after the other, so that the
    machine's load falls on both alike."""
    direct, served = [], []
    for _ in range(samples):
        direct.append(bare.exchange_ms())
        served.extend(round_trips_ms(client, "FREQ 1000;*OPC?", 1, "1"))
    return direct, served


def setting_beside_bare(args, env, delay_ms):
    """FREQ 1000;*OPC? through the server beside the bare exchange, each on an emulator of its
    own that answers delay_ms late."""
    served_sim, served_device = start_emulator(args.sim, delay_ms)
    bare_sim, bare_device = start_emulator(args.sim, delay_ms)
    server, port = start_server(args.ctl, served_device, env)
    try:
        client = Client(port)
        client.ask("FUNC SIN;FREQ 1000;*OPC?")
        bare_link = BareLink(bare_device)
        bare, setting = interleaved_ms(bare_link, client, args.samples)
        bare_link.close()
        client.close()
        return bare, setting
    finally:
        for process in (server, served_sim, bare_sim):
            process.send_signal(signal.SIGTERM)
            process.wait(WAIT_SECONDS)


def many_clients(port):
    """16 clients, each 1000 queries of its own sequence, all at once; replies checked in order."""
    faults = []

    def run(index):
        client = Client(port)
        try:
            # Pipelined: every line is out before the first reply is read.
            client.sock.sendall(b"".join(("*ESE %d;*ESE?\n" % ((index + i) % 256)).encode()
                                         for i in range(QUERIES)))
            for i in range(QUERIES):
                if client.line() != str((index + i) % 256):
                    faults.append("client %d reply %d out of order" % (index, i))
                    return
        finally:
            client.close()

    threads = [threading.Thread(target=run, args=(i,)) for i in range(CLIENTS)]
    start = time.perf_counter()
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return time.perf_counter() - start, faults


def cpu_seconds(pid):
    """CPU time of every thread, in ns where the kernel keeps it."""
    total = 0.0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as stat:
                total += int(stat.read().split()[0]) / 1e9
        except OSError:
            pass
    return total


def idle_cpu_percent(pid, seconds):
    before = cpu_seconds(pid)
    time.sleep(seconds)
    return 100 * (cpu_seconds(pid) - before) / seconds


def row(figure, value, goal, verdict):
    print("| %-58s | %-30s | %-14s | %-6s |" % (figure, value, goal, verdict))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("ctl")
    parser.add_argument("sim")
    parser.add_argument("--samples", type=int, default=200)
    parser.add_argument("--idle-seconds", type=float, default=20)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"),
                   XDG_RUNTIME_DIR=os.path.join(work, "runtime"))
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        log("FREQ 1000;*OPC? beside the bare serial exchange, %d samples each, with replies at"
            " once and %d ms late" % (args.samples, LINE_DELAY_MS))
        bare, setting = setting_beside_bare(args, env, 0)
        bare_line, setting_line = setting_beside_bare(args, env, LINE_DELAY_MS)
        emulator, device = start_emulator(args.sim)
        try:
            server, port = start_server(args.ctl, device, env)
            try:
                client = Client(port)
                client.ask("FUNC SIN;FREQ 1000;*OPC?")
                log("FREQ?, %d samples" % args.samples)
                query = round_trips_ms(client, "FREQ?", args.samples, "999.901")
                client.close()
                log("%d clients x %d queries" % (CLIENTS, QUERIES))
                seconds, faults = many_clients(port)
                log("idle CPU, %g s without clients and %g s with %d idle ones"
                    % (args.idle_seconds, args.idle_seconds, CLIENTS))
                time.sleep(1)
                # Halves in turn, none and 16, so that a change of the machine's load falls on both.
                idle_none, idle_many = [], []
                half = args.idle_seconds / 2
                for _ in range(2):
                    idle_none.append(idle_cpu_percent(server.pid, half))
                    idle_clients = [Client(port) for _ in range(CLIENTS)]
                    for idle in idle_clients:
                        idle.ask("*OPC?")
                    idle_many.append(idle_cpu_percent(server.pid, half))
                    for idle in idle_clients:
                        idle.close()
                    time.sleep(0.5)
                idle_none = sum(idle_none) / 2
                idle_many = sum(idle_many) / 2
            finally:
                server.send_signal(signal.SIGTERM)
                server.wait(WAIT_SECONDS)
        finally:
            emulator.send_signal(signal.SIGTERM)
            emulator.wait(WAIT_SECONDS)

    median = statistics.median
    ratio = median(setting) / median(bare)
    ratio_line = median(setting_line) / median(bare_line)
    row("FREQ? round trip, median (p99)", "%.3f ms (%.3f)" % (
        median(query), sorted(query)[int(0.99 * (len(query) - 1))]), "", "")
    row("FREQ 1000;*OPC? / bare exchange, replies at the line's pace",
        "%.2f / %.2f ms = %.3f x" % (median(setting_line), median(bare_line), ratio_line),
        "<= 1.2 x", "met" if ratio_line <= 1.2 else "MISSED")
    row("FREQ 1000;*OPC? / bare exchange, replies at once",
        "%.2f / %.2f ms = %.3f x" % (median(setting), median(bare), ratio), "<= 1.2 x",
        "met" if ratio <= 1.2 else "MISSED")
    row("%d clients x %d queries at once" % (CLIENTS, QUERIES),
        "%.2f s, %d replies out of order" % (seconds, len(faults)), "all in order",
        "met" if not faults else "MISSED")
    # Within a hundredth of a percent: what one wake-up more or less in the run amounts to.
    row("idle CPU: %d idle clients / none" % CLIENTS, "%.3f %% / %.3f %%" % (idle_many, idle_none),
        "no higher", "met" if idle_many <= idle_none + 0.01 else "MISSED")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
