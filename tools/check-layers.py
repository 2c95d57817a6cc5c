#!/usr/bin/env python3
"""Fails when a source file includes a header its layer may not use.

Reads the layer table (tools/layers.txt) and every #include "..." of every
source under the folders it names; a file belongs to the longest folder of the
table that holds it (platform/qt before platform). Angle-bracket includes are
system and library headers and are not checked.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = {".c", ".cc", ".cpp", ".h", ".hpp"}


def read_table(path):
    table = {}
    for line in path.read_text().splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        folder, _, uses = line.partition(":")
        table[folder.strip()] = set(uses.split()) | {folder.strip()}
    return table


def layer_of(relpath, folders):
    """The longest folder of the table that holds relpath, or None."""
    best = None
    for folder in folders:
        if relpath == folder or relpath.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def main():
    table = read_table(ROOT / "tools" / "layers.txt")
    bad = []
    # A new folder of sources must say in the table what it may use.
    for folder in sorted(p for p in ROOT.iterdir() if p.is_dir() and not p.name.startswith(".")):
        if folder.name in table or (folder / "CMakeCache.txt").exists():
            continue
        if any(f.suffix in SOURCE_SUFFIXES for f in folder.rglob("*")):
            bad.append(f"{folder.name}/: a folder of sources missing from the layer table")
    for top in sorted({f.split("/")[0] for f in table}):
        for path in sorted((ROOT / top).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            rel = path.relative_to(ROOT).as_posix()
            own = layer_of(rel, table)
            for number, text in enumerate(path.read_text(errors="replace").splitlines(), 1):
                m = INCLUDE.match(text)
                if not m:
                    continue
                target = layer_of(m.group(1), table)
                if target is None:
                    bad.append(f'{rel}:{number}: #include "{m.group(1)}" names no layer folder '
                               f'(write it as "<folder>/<file>")')
                elif target not in table[own]:
                    bad.append(f'{rel}:{number}: #include "{m.group(1)}": {own}/ may not use {target}/ '
                               f'(it may use: {", ".join(sorted(table[own] - {own})) or "nothing of ours"})')
    for line in bad:
        print(line, file=sys.stderr)
    if bad:
        print(f"check-layers: {len(bad)} break(s) of the layer table in tools/layers.txt", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
