#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What a screen reader reads of the panel over AT-SPI, with the program on the emulator: the
radios are radio buttons in their group boxes (a memory slot described by its name), every label
is named by the text it shows, the output preview is an image with its description, a label's
new text is announced, the Setups dialog lists the setups on the computer, and in Options each
field is labelled by the label beside it.

Usage: atspi_test.py KOLVANE KOLVANE_SIM
Runs inside an X server and a D-Bus session (xvfb-run, dbus-run-session); the program finds the
accessibility bus there.
"""
import glob
import os
import socket
import signal
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

# The emulator's state: square wave, filter "8 kHz", slot "4", amplitude 200, offset 64.
SIM_STATE = ["--wave", "4", "--frequency-word", "5872", "--offset", "64", "--amplitude", "200",
             "--filter", "2", "--slot", "3"]
RADIOS = {
    "Output wave": ["Sinus", "Triangle", "Saw", "Saw inv.", "Square", "B/W Video", "Serial",
                    "Serial inv."],
    "Filter": ["None", "100 kHz", "8 kHz", "600 Hz"],
    "Memory": ["1", "2", "3", "4", "5", "6", "7", "8"],
}
CHECKED = {"Square", "8 kHz", "4"}
# What each value label shows once the emulator's record is on the panel, by its description.
VALUES = {"Port status": "Ready...", "Generator status": "ON  ", "Peak-pk level": "3.78",
          "Offset level": "-1.20", "Unit": "Hz", "Remote clients": ""}
CAPTIONS = {"Port:", "Generator:", "The offset is the centre of the wave."}
# The slot the emulator is in has a name in the settings; the radio is described by it.
SLOT_NAMES = {"4": "1 kHz ref"}
PREVIEW = ("Output preview",
           "Square, 3.78 V peak to peak, offset -1.20 V, 999.996 Hz, 8 kHz filter")
# A setup kept on the computer, as kolvane-ctl setup save writes it: the Setups dialog lists it.
SETUP_FILE = ("ref.setup", "Name = ref\nWave = Square\nFrequency = 1000 Hz\nAmplitude = 3.30 V\n"
              "Offset = -1.00 V\nFilter = 8 kHz\n")
# The fields of Options: each role with the label it is labelled by.
OPTIONS_FIELDS = {(pyatspi.ROLE_COMBO_BOX, "Serial device:"),
                  (pyatspi.ROLE_TEXT, "COM port number:"),
                  (pyatspi.ROLE_TEXT, "Serial character:")}
# The time-outs only bound a broken run; nothing here measures speed.
WAIT_SECONDS = 30
START_ATTEMPTS = 3

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def wait_for(condition):
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.1)
    return None


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def find_app(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def fresh_nodes(app):
    app.clearCache()
    return list(walk(app))


def value_labels(nodes):
    return {n.description: n for n in nodes
            if n.getRole() == pyatspi.ROLE_LABEL and n.description in VALUES}


def check_radios(nodes):
    check(not [n for n in nodes if n.getRole() == pyatspi.ROLE_CHECK_BOX], "no check boxes")
    radios = [n for n in nodes if n.getRole() == pyatspi.ROLE_RADIO_BUTTON]
    by_group = {}
    for radio in radios:
        by_group.setdefault(radio.parent.name, []).append(radio.name)
        checked = radio.getState().contains(pyatspi.STATE_CHECKED)
        check(checked == (radio.name in CHECKED),
              f"radio {radio.name!r}: checked {checked}")
    check(by_group == RADIOS, f"radio buttons by group box: {by_group}")


# A label's name is what it shows: the value labels their values, the captions themselves.
def check_labels(nodes):
    shown = {d: n.name for d, n in value_labels(nodes).items()}
    check(shown == VALUES, f"value labels: {shown}")
    others = {n.name for n in nodes if n.getRole() == pyatspi.ROLE_LABEL
              and n.description not in VALUES}
    check(others == CAPTIONS, f"the other labels: {others}")


def check_slot_names(nodes):
    described = {n.name: n.description for n in nodes
                 if n.getRole() == pyatspi.ROLE_RADIO_BUTTON and n.parent.name == "Memory"}
    for slot, name in SLOT_NAMES.items():
        check(described.get(slot) == name,
              f"memory radio {slot!r} described as {described.get(slot)!r}")
    check(all(d == "" for s, d in described.items() if s not in SLOT_NAMES),
          f"unnamed slots without a description: {described}")


# Setups opens from its button and lists the setup on the computer; Close closes it again.
def check_setups(app):
    button = next((n for n in fresh_nodes(app)
                   if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Setups"), None)
    if not check(button is not None, "a Setups button"):
        return
    button.queryAction().doAction(0)

    def listed():
        return [n for n in fresh_nodes(app) if n.name == "ref" and n.getRole() in
                (pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_MENU_ITEM)]
    check(wait_for(listed), "the Setups dialog lists \"ref\"")
    close = next((n for n in fresh_nodes(app)
                  if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Close"), None)
    if check(close is not None, "a Close button in Setups"):
        close.queryAction().doAction(0)
        check(wait_for(lambda: not [n for n in fresh_nodes(app) if n.name == "Close"]),
              "Close ends the Setups dialog")


# The preview is an image that says what it shows.
def check_preview(nodes):
    images = [(n.name, n.description) for n in nodes if n.getRole() == pyatspi.ROLE_IMAGE]
    check(PREVIEW in images, f"the preview image: {images}")


# The emulator goes away: the panel shows "Not ready!" and "OFF ", and says so.
def check_announcements(sim):
    heard = set()
    wanted = {("Port status", "Not ready!"), ("Generator status", "OFF ")}
    loop = GLib.MainLoop()

    def on_name(event):
        heard.add((event.source.description, event.source.name))
        if wanted <= heard:
            loop.quit()

    pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
    sim.terminate()
    GLib.timeout_add_seconds(WAIT_SECONDS, loop.quit)
    loop.run()
    pyatspi.Registry.deregisterEventListener(on_name, "object:property-change:accessible-name")
    check(wanted <= heard, f"announced: {sorted(heard)}")


# A client on the panel's local socket: the Status group says so, to a screen reader too.
def check_remote_clients(app, runtime):
    sockets = glob.glob(os.path.join(runtime, "kolvane-*.scpi"))
    if not check(len(sockets) == 1, f"one local socket: {sockets}"):
        return
    with socket.socket(socket.AF_UNIX) as client:
        client.connect(sockets[0])
        client.sendall(b"*IDN?\n")
        client.recv(256)

        def shown():
            label = value_labels(fresh_nodes(app)).get("Remote clients")
            return label is not None and label.name == "1 remote"
        check(wait_for(shown), "the Status group names the remote client")


def labelled_by(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


# Options opens from its button; its fields say what they are for whatever text they hold (the
# bridge names an editable list by the device it shows).
def check_options(app):
    button = next((n for n in fresh_nodes(app)
                   if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Options"), None)
    if not check(button is not None, "an Options button"):
        return
    button.queryAction().doAction(0)

    def labelled():
        return {(n.getRole(), label) for n in fresh_nodes(app)
                if n.getRole() in (pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT)
                for label in labelled_by(n)}
    found = wait_for(lambda: OPTIONS_FIELDS <= labelled() and labelled()) or labelled()
    check(OPTIONS_FIELDS <= found, f"Options fields by role and label: {sorted(found)}")


def start_panel(program, device, env):
    """The program and its accessible application. A program that ends before it is on the bus
    could not reach the X server (xvfb-run's server can refuse a client in its first moments,
    while the machine is busy): it is started again, a few times at most."""
    for _ in range(START_ATTEMPTS):
        panel = subprocess.Popen([program, "--port", device], env=env)
        app = wait_for(lambda: find_app(panel.pid) or (panel.poll() is not None and "ended"))
        if app != "ended":
            return panel, app
        time.sleep(1)
    return panel, None


def main():
    program, emulator = sys.argv[1], sys.argv[2]
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    with tempfile.TemporaryDirectory() as config, tempfile.TemporaryDirectory() as runtime:
        env["XDG_CONFIG_HOME"] = config
        env["XDG_RUNTIME_DIR"] = runtime
        env["XDG_DATA_HOME"] = os.path.join(config, "data")
        os.makedirs(os.path.join(config, "Brevkon"))
        with open(os.path.join(config, "Brevkon", "kolvane.conf"), "w", encoding="utf-8") as f:
            f.write("[Slots]\n" + "".join(f"{k}={v}\n" for k, v in SLOT_NAMES.items()))
        setups = os.path.join(config, "data", "kolvane", "setups")
        os.makedirs(setups)
        with open(os.path.join(setups, SETUP_FILE[0]), "w", encoding="utf-8") as f:
            f.write(SETUP_FILE[1])
        sim = subprocess.Popen([emulator, *SIM_STATE], stdout=subprocess.PIPE, text=True)
        device = sim.stdout.readline().split(":", 1)[-1].strip()
        panel, app = start_panel(program, device, env)
        try:
            if not check(app is not None, "the program is on the accessibility bus"):
                return 1
            ready = wait_for(lambda: value_labels(fresh_nodes(app)).get("Generator status")
                             and value_labels(fresh_nodes(app))["Generator status"].name == "ON  ")
            check(ready, "the emulator's record reached the panel")
            nodes = fresh_nodes(app)
            check_radios(nodes)
            check_labels(nodes)
            check_remote_clients(app, runtime)
            check_slot_names(nodes)
            wait_for(lambda: PREVIEW in [(n.name, n.description) for n in fresh_nodes(app)
                                         if n.getRole() == pyatspi.ROLE_IMAGE])
            check_preview(fresh_nodes(app))
            check_setups(app)
            check_announcements(sim)
            check_options(app)
        finally:
            sim.kill()
            panel.send_signal(signal.SIGTERM)
            check(panel.wait(WAIT_SECONDS) == 0, "the program ends on SIGTERM")
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
