#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Real SCPI clients against `kolvane-ctl serve` on the emulator: PyVISA through pyvisa-py and
PyMeasure's Agilent33220A class. What they set must reach the emulator as the panel's bytes;
what fails to parse or is out of range must not reach it at all.

Usage: real_clients_test.py KOLVANE_CTL KOLVANE_SIM
"""
import os
import random
import re
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

import pyvisa
from pymeasure.instruments.agilent import Agilent33220A

# The time-outs only bound a broken run; nothing here measures speed.
WAIT_SECONDS = 30

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


class Emulator:
    """kolvane-sim with its log of every command it received."""

    def __init__(self, sim):
        self.process = subprocess.Popen([sim, "--log"], stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)
        first = self.process.stdout.readline()
        self.path = first.split(": ", 1)[1].strip()
        self.lines = []
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stderr:
            with self.lock:
                self.lines.append(line.rstrip("\n"))

    def commands(self):
        with self.lock:
            return [line for line in self.lines if not line.startswith(("faults", "memory key"))]

    def last(self, pattern):
        for line in reversed(self.commands()):
            found = re.search(pattern, line)
            if found:
                return found.group(1)
        return None

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        self.process.wait(WAIT_SECONDS)


def start_server(ctl, device, env):
    server = subprocess.Popen([ctl, "--port", device, "serve", "--listen", "127.0.0.1:0"],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
    line = server.stdout.readline()
    found = re.search(r"127\.0\.0\.1:(\d+)", line)
    if not found:
        raise SystemExit("serve said: %r %r" % (line, server.stderr.read()))
    return server, int(found.group(1))


def visa_session(resources, port):
    gen = resources.open_resource("TCPIP::127.0.0.1::%d::SOCKET" % port,
                                  read_termination="\n", write_termination="\n")
    gen.timeout = WAIT_SECONDS * 1000
    return gen


def test_pyvisa(resources, port, emulator):
    gen = visa_session(resources, port)
    check(gen.query("*IDN?").startswith("Kolvane,"), "*IDN? names the maker first")
    # The server's own status query at its start is over once a self-test has had its record.
    check(gen.query("*TST?") == "0", "*TST? finds the generator answering")
    before = len(emulator.commands())
    gen.write("FREQ 200k")
    check(gen.query("SYST:ERR?").startswith("-222,"), "FREQ 200k is -222")
    gen.write("FREQ 1000;FOO")
    check(gen.query("SYST:ERR?").startswith("-113,"), "a line with a fault is refused whole")
    check(gen.query("*OPC?") == "1", "*OPC? answers 1")
    check(len(emulator.commands()) == before, "nothing of them reached the emulator")
    gen.write("FUNC SIN;FREQ 3kHz")
    check(gen.query("FREQ?") == "2999.97", "a query after a setting answers the new value")
    check(emulator.last(r"tuning word (\d+)") == "22649", "the emulator holds the word for 3 kHz")
    gen.close()


def test_random_bytes(port, emulator):
    before = len(emulator.commands())
    noise = random.Random(19)
    with socket.create_connection(("127.0.0.1", port), WAIT_SECONDS) as raw:
        raw.sendall(bytes(noise.randrange(256) for _ in range(1 << 18)))
        raw.sendall(b"\n*OPC?\n")
        raw.settimeout(WAIT_SECONDS)
        reply = b""
        while not reply.endswith(b"1\n"):
            chunk = raw.recv(4096)
            if not chunk:
                break
            reply += chunk
    check(reply.endswith(b"1\n"), "random bytes, then *OPC? is answered")
    check(len(emulator.commands()) == before, "random bytes never reach the emulator")


def test_pymeasure(port, emulator):
    gen = Agilent33220A("TCPIP::127.0.0.1::%d::SOCKET" % port, read_termination="\n",
                        write_termination="\n", timeout=WAIT_SECONDS * 1000)
    gen.shape = "SQU"
    gen.frequency = 1000
    gen.amplitude = 3.3
    gen.offset = -1
    check(gen.shape == "SQU", "PyMeasure reads the shape back as SQU")
    check(abs(gen.frequency - 999.996) < 1e-9, "PyMeasure reads the frequency back as 999.996")
    check(abs(gen.amplitude - 3.3) < 1e-9, "PyMeasure reads the amplitude back as 3.3")
    check(abs(gen.offset + 1) < 1e-9, "PyMeasure reads the offset back as -1")
    check(emulator.last(r"wave select: code (\d+)") == "4", "the emulator holds wave 4")
    check(emulator.last(r"tuning word (\d+)") == "5872", "the emulator holds word 5872")
    check(emulator.last(r"amplitude level (\d+)") == "175", "the emulator holds amplitude 175")
    check(emulator.last(r"offset level (\d+)") == "53", "the emulator holds offset level 53")
    check(gen.check_errors() == [], "no error in the queue")
    gen.adapter.connection.close()


def test_ctl_beside_server(ctl, port, emulator, env):
    """kolvane-ctl while the server holds the port: through its local socket, as beside a panel."""
    run = subprocess.run([ctl, "--port", emulator.path, "freq", "2k"], capture_output=True,
                         text=True, env=env, timeout=WAIT_SECONDS)
    check(run.returncode == 0, "kolvane-ctl freq 2k beside the server: exit 0 (%r)" % run.stderr)
    check(run.stdout == "frequency: 1999.93 Hz\n", "it prints what it prints on the port")
    check(emulator.last(r"tuning word (\d+)") == "15099", "the word for 2 kHz reached the emulator")
    gen = visa_session(pyvisa.ResourceManager("@py"), port)
    check(gen.query("FREQ?") == "1999.93", "the server shows 1999.93")
    gen.close()
    run = subprocess.run([ctl, "--port", emulator.path, "--json", "amp", "1", "status"],
                         capture_output=True, text=True, env=env, timeout=WAIT_SECONDS)
    check(run.returncode == 0 and '"amplitude": 1.00' in run.stdout and
          run.stdout.startswith('{"wave": "Sinus", "frequency": 1999.93'),
          "JSON through the server as on the port: %r" % run.stdout)
    run = subprocess.run([ctl, "--port", emulator.path, "wave", "serial", "status", "wave", "sinus"],
                         capture_output=True, text=True, env=env, timeout=WAIT_SECONDS)
    check(run.returncode == 0 and "serial char: 65\n" in run.stdout,
          "a serial wave shows its character through the server: %r" % run.stdout)
    run = subprocess.run([ctl, "--port", emulator.path, "freq", "200k"], capture_output=True,
                         text=True, env=env, timeout=WAIT_SECONDS)
    check(run.returncode == 2, "a value out of range is refused before anything goes out")


def test_sweep(resources, port, emulator):
    """A sweep stepped from the host, pass after pass, until it is switched off."""
    gen = visa_session(resources, port)
    before = len(emulator.commands())
    gen.write("FUNC SIN;:FREQ:STAR 100;STOP 200;:SWE:TIME 0.2;STAT ON")
    check(gen.query("SWE:STAT?;FREQ:MODE?") == "1;SWE", "the sweep runs")
    check(gen.query("FREQ 1000;SYST:ERR?").startswith("-221,"), "FREQ while it runs is -221")
    words = []
    deadline = time.monotonic() + WAIT_SECONDS
    while len(words) < 7 and time.monotonic() < deadline:
        words = [re.search(r"tuning word (\d+)", line).group(1)
                 for line in emulator.commands()[before:] if "tuning word" in line]
        time.sleep(0.05)
    check(words[1:7] == ["754", "1132", "1509"] * 2, "two passes of 100, 150, 200 Hz: %r" % words)
    gen.write("SWE:STAT OFF")
    check(gen.query("*OPC?;SWE:STAT?") == "1;0", "switched off")
    settled = len(emulator.commands())
    time.sleep(0.5)
    check(len(emulator.commands()) == settled, "no step after it is off")
    gen.close()


def main():
    ctl, sim = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"),
                   XDG_RUNTIME_DIR=os.path.join(work, "runtime"))
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        emulator = Emulator(sim)
        server, port = start_server(ctl, emulator.path, env)
        try:
            resources = pyvisa.ResourceManager("@py")
            test_pyvisa(resources, port, emulator)
            test_random_bytes(port, emulator)
            test_ctl_beside_server(ctl, port, emulator, env)
            test_sweep(resources, port, emulator)
            test_pymeasure(port, emulator)
        finally:
            server.send_signal(signal.SIGTERM)
            check(server.wait(WAIT_SECONDS) == 0, "serve ends with status 0 on SIGTERM")
            emulator.stop()
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
