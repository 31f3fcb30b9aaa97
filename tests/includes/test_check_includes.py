#!/usr/bin/env python3
"""Runs the include check on a fixture tree that breaks each rule once and allows the rest: it must
name exactly these files and lines, and fail."""

import pathlib
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
CHECK = HERE.parents[1] / "cmake" / "check_includes.py"

EXPECTED = [  # in path order
    # third-party headers in a game folder, in either bracket, and an upward include
    "core/Knot.cpp:3: core includes the third-party header <nlohmann/json.hpp>",
    'core/Knot.cpp:8: core includes the third-party header "sqlite3.h"',
    'core/Knot.cpp:9: core includes "ui/UIModule.h", against the library graph',
    # the engine layer reaching up, where its own <SDL.h> is allowed
    "platform/scene/Leak.h:4: platform includes the game folder core/",
    # sideways; progression/Above.cpp, which includes only below it, is clean
    'services/Sideways.cpp:2: services includes "progression/ShopModule.h", against the library graph',
    'tests/platform/EngineTest.cpp:3: tests/platform includes "core/KelTemplate.h", against the library graph',
]

result = subprocess.run([sys.executable, str(CHECK), str(HERE / "fixture")], capture_output=True, text=True)
lines = result.stdout.splitlines()
failures = []
if result.returncode != 1:
    failures.append(f"exit code {result.returncode}, expected 1")
if len(lines) != len(EXPECTED):
    failures.append(f"{len(lines)} breaches reported, expected {len(EXPECTED)}")
for expected, line in zip(EXPECTED, lines):
    if not line.startswith(expected):
        failures.append(f"expected a line starting with: {expected}\n                      found: {line}")
if failures:
    print("\n".join(failures))
    print("--- output ---\n" + result.stdout + result.stderr)
    sys.exit(1)
print(f"{len(lines)} breaches named as expected")
