#!/usr/bin/env python3
"""Checks the includes of the project against its layers and prints each breach as file:line: reason.

    check_includes.py [ROOT]    exit 0 when clean, 1 with one line per breach

The rules, which the library targets also enforce at build time (each exports only its own headers,
but the system include path holds every third-party library, so that half needs this check):
- game folders include only the standard library in angle brackets, never a third-party header;
- platform/ never includes a game folder;
- a folder includes only the folders below it in the library graph (LAYERS).
"""

import pathlib
import re
import sys

# Each folder and the folders it may include, itself among them. This mirrors the library targets'
# links, in the fixed order platform <- core <- services <- ui <- progression <- gameplay <- template <- app:
# a library may link only those before it (and the build enforces the links it has).
PLATFORM = {"platform"}
CORE = PLATFORM | {"core"}
SERVICES = CORE | {"services"}
UI = SERVICES | {"ui"}
PROGRESSION = UI | {"progression"}
GAMEPLAY = PROGRESSION | {"gameplay"}
TEMPLATE = GAMEPLAY | {"template"}
APP = TEMPLATE | {"app"}
LAYERS = {
    "platform": PLATFORM,
    "core": CORE,
    "services": SERVICES,
    "ui": UI,
    "progression": PROGRESSION,
    "gameplay": GAMEPLAY,
    "template": TEMPLATE,
    "app": APP,
    # The engine's and the core's tests link those alone.
    "tests/platform": PLATFORM | {"tests"},
    "tests/core": CORE | {"tests"},
}
GAME_FOLDERS = set(LAYERS) - {"platform", "tests/platform", "tests/core"}
PROJECT_FOLDERS = set(LAYERS) | {"tests", "bench", "tools", "content"}

STANDARD_HEADERS = set("""
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono cinttypes
climits clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp csignal
cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution
filesystem format forward_list fstream functional future initializer_list iomanip ios iosfwd iostream
istream iterator latch limits list locale map memory memory_resource mutex new numbers numeric optional
ostream queue random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span
sstream stack stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector version
""".split())

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inl"}


def layer_of(relative):
    """The LAYERS key of a file's folder, the longest that matches, or None when unchecked."""
    parts = relative.parts
    for depth in (2, 1):
        key = "/".join(parts[:depth])
        if len(parts) > depth and key in LAYERS:
            return key
    return None


def breach(layer, relative, root, bracket, target):
    """The reason an include breaks the rules, or None."""
    if bracket == "<":
        if layer in GAME_FOLDERS and target not in STANDARD_HEADERS:
            return f"{layer} includes the third-party header <{target}>; only platform/ wraps libraries"
        return None
    if "/" not in target:
        if (root / relative.parent / target).exists():
            return None  # a neighbour in the same folder
        folder = None
    else:
        folder = target.split("/", 1)[0]
    if folder not in PROJECT_FOLDERS:
        if layer in GAME_FOLDERS:
            return f'{layer} includes the third-party header "{target}"; only platform/ wraps libraries'
        return None
    if folder == "tests" and layer.startswith("tests/"):
        return None
    if folder in LAYERS[layer]:
        return None
    if layer == "platform" and folder in GAME_FOLDERS:
        return f'platform includes the game folder {folder}/ ("{target}"); the engine layer knows no game code'
    allowed = ", ".join(sorted(LAYERS[layer]))
    return f'{layer} includes "{target}", against the library graph ({layer} may include {allowed})'


def check(root):
    breaches = []
    for path in sorted(root.rglob("*")):
        relative = path.relative_to(root)
        if path.suffix not in SOURCE_SUFFIXES or relative.parts[0] == "build":
            continue
        layer = layer_of(relative)
        if layer is None:
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            reason = breach(layer, relative, root, match.group(1), match.group(2))
            if reason:
                breaches.append(f"{relative}:{number}: {reason}")
    return breaches


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    breaches = check(root)
    for b in breaches:
        print(b)
    if breaches:
        print(f"{len(breaches)} include(s) break the layers", file=sys.stderr)
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())
