#!/usr/bin/env python3
"""Mends the renames clang-tidy 14 exports, for scripts/tidy --fix.

  tidy_fixes.py filter FIXES_DIR          before clang-apply-replacements
  tidy_fixes.py designators FIXES_DIR FILE...   after it

filter: clang-tidy takes the names of a structured binding (`auto [r, handle] = Allocate()`) for uses
of the fields they bind and would rename them to the fields' names; those replacements are dropped.
designators: clang-tidy renames a field everywhere except in designated initializers
(`{.headless = true}`); this applies the public-field renames to them: `.old =` or `.old{` right
after `{` or `,`.
"""
import pathlib
import re
import sys

import yaml

MESSAGE = re.compile(r"invalid case style for public member '(\w+)'")
BINDING = re.compile(rb"\bauto\s*&{0,2}\s*\[[^\]]*\]")


def fix_files(fixes_dir):
    return sorted(pathlib.Path(fixes_dir).glob("*.yaml"))


def diagnostics(path):
    return (yaml.safe_load(path.read_text()) or {}).get("Diagnostics") or []


def in_binding(sources, replacement):
    name = replacement["FilePath"]
    if name not in sources:
        sources[name] = pathlib.Path(name).read_bytes()
    text, offset = sources[name], replacement["Offset"]
    start = text.rfind(b"\n", 0, offset) + 1
    end = text.find(b"\n", offset)
    line = text[start : end if end >= 0 else len(text)]
    return any(m.start() <= offset - start < m.end() for m in BINDING.finditer(line))


def filter_bindings(fixes_dir):
    sources = {}
    for path in fix_files(fixes_dir):
        document = yaml.safe_load(path.read_text()) or {}
        for diag in document.get("Diagnostics") or []:
            message = diag["DiagnosticMessage"]
            message["Replacements"] = [
                r for r in message.get("Replacements") or [] if not in_binding(sources, r)
            ]
        path.write_text(yaml.safe_dump(document, sort_keys=False))


def rename_designators(fixes_dir, names):
    renames = {}
    for path in fix_files(fixes_dir):
        for diag in diagnostics(path):
            message = diag["DiagnosticMessage"]
            match = MESSAGE.match(message["Message"])
            if match and message.get("Replacements"):
                renames[match.group(1)] = message["Replacements"][0]["ReplacementText"]
    if not renames:
        return
    pattern = re.compile(r"([{,]\s*)\.(" + "|".join(map(re.escape, renames)) + r")\b(?=\s*[={])")
    for name in names:
        path = pathlib.Path(name)
        text = path.read_text()
        fixed = pattern.sub(lambda m: m.group(1) + "." + renames[m.group(2)], text)
        if fixed != text:
            path.write_text(fixed)


def main():
    step, fixes_dir, names = sys.argv[1], sys.argv[2], sys.argv[3:]
    if step == "filter":
        filter_bindings(fixes_dir)
    elif step == "designators":
        rename_designators(fixes_dir, names)
    else:
        sys.exit(f"unknown step {step}")


main()
