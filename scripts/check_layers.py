#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Holds every include to the layering of src/: a layer names only the layers below it, the pure
layers no Qt header, and a folder's private headers stay in that folder.

Usage: check_layers.py ROOT PUBLIC_HEADERS_FILE (one public header per line, "layer/name.h").
"""
import pathlib
import re
import sys

# What each layer of src/ may include besides itself, by layer; a header name allows that header
# alone.
USES = {
    "framework": set(),
    "protocol": set(),
    "port": {"framework"},
    "res": {"framework"},
    "generator": {"framework", "res", "protocol", "port", "session"},
    "preview": {"framework", "res", "protocol"},
    "setups": {"framework", "res", "protocol"},
    "devices": {"framework", "protocol", "port"},
    "session": {"protocol", "port"},
    "ui": {"framework", "res", "protocol", "port", "session", "generator", "devices", "setups"},
    "scpi": set(),
    "link": {"framework", "port", "devices"},
    "settings": set(),
    "store": {"framework", "settings", "setups"},
    "qt": {"framework", "res", "preview", "settings", "setups", "store"},
    "remote": {"scpi", "protocol", "port", "session"},
    "ctl": {"framework", "res", "protocol", "port", "session", "generator", "link", "devices",
            "remote", "setups", "store"},
    "app": {
        "framework", "res", "protocol", "port", "session", "generator", "ui", "link", "qt",
        "devices", "preview", "setups", "settings", "scpi", "remote", "store",
    },
}
PURE = {
    "framework", "protocol", "port", "res", "generator", "ui", "devices", "preview", "setups",
    "scpi", "session", "settings",
}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)


def main() -> int:
    root = pathlib.Path(sys.argv[1])
    public = set(pathlib.Path(sys.argv[2]).read_text().split())
    faults = []
    for path in sorted(root.glob("**/*")):
        rel = path.relative_to(root)
        if path.suffix not in (".h", ".cpp") or rel.parts[0] not in ("src", "sim", "tests", "bench", "fuzz"):
            continue
        own = rel.parts[1] if rel.parts[0] == "src" and len(rel.parts) > 2 else None
        for kind, name in INCLUDE.findall(path.read_text(errors="replace")):
            layer = name.split("/")[0]
            if kind == "<":
                if own in PURE and re.match(r"Q[A-Za-z]*(/|$)", name):
                    faults.append(f"{rel}: the {own} layer is pure, yet includes <{name}>")
                continue
            if layer not in USES:
                continue
            if own is not None and layer != own and layer not in USES[own] and name not in USES[own]:
                faults.append(f"{rel}: the {own} layer may not use {name}")
            if layer != own and name not in public:
                faults.append(f"{rel}: {name} is private to src/{layer}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
