#!/usr/bin/env python3
"""Renames designated initializers (`{.headless = true}`) after scripts/tidy --fix.

clang-tidy 14 renames a field at its declaration and at every use except designators, so this takes
the public-field renames from the exported fixes (FIXES_DIR/*.yaml) and applies them to the
designators in the given files: `.old =` or `.old{` right after `{` or `,`.
usage: rename_designators.py FIXES_DIR FILE...
"""
import pathlib
import re
import sys

import yaml

MESSAGE = re.compile(r"invalid case style for public member '(\w+)'")


def field_renames(fixes_dir):
    renames = {}
    for path in pathlib.Path(fixes_dir).glob("*.yaml"):
        for diag in (yaml.safe_load(path.read_text()) or {}).get("Diagnostics") or []:
            message = diag["DiagnosticMessage"]
            match = MESSAGE.match(message["Message"])
            if match and message["Replacements"]:
                renames[match.group(1)] = message["Replacements"][0]["ReplacementText"]
    return renames


def main():
    renames = field_renames(sys.argv[1])
    if not renames:
        return
    pattern = re.compile(r"([{,]\s*)\.(" + "|".join(map(re.escape, renames)) + r")\b(?=\s*[={])")
    for name in sys.argv[2:]:
        path = pathlib.Path(name)
        text = path.read_text()
        fixed = pattern.sub(lambda m: m.group(1) + "." + renames[m.group(2)], text)
        if fixed != text:
            path.write_text(fixed)
            print(f"designators renamed in {name}")


main()
