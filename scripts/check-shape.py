#!/usr/bin/env python3
"""The shape of src/: no file over 400 lines, no two folders that include each other, and no
two files that call each other.

Folders: a folder includes another when one of its files includes a header of the other. Files:
a unit is a header with its source file (a.h and a.cpp are one unit, a lone file its own);
one unit calls another when it includes the other's header. Two units that include each
other's headers call each other. Function length is checked by clang-tidy
(readability-function-size, 60 lines). Prints each breach and exits 1 when there is one.
"""
import pathlib
import re
import sys

MAX_FILE_LINES = 400
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def main(root: pathlib.Path) -> int:
    src = root / "src"
    files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp", ".in") and p.is_file())
    breaches = []
    unit_includes: dict[str, set[str]] = {}
    folder_includes: dict[str, set[str]] = {}
    for path in files:
        relative = path.relative_to(src).as_posix()
        text = path.read_text(encoding="utf-8", errors="replace")
        lines = text.count("\n")
        if lines > MAX_FILE_LINES:
            breaches.append(f"{relative}: {lines} lines (at most {MAX_FILE_LINES})")
        unit = unit_of(relative)
        folder = relative.split("/")[0]
        for included in INCLUDE.findall(text):
            if not (src / included).exists() and not included.endswith("version.h"):
                continue  # a header of the build or of a library
            other_unit = unit_of(included)
            if other_unit != unit:
                unit_includes.setdefault(unit, set()).add(other_unit)
            other_folder = included.split("/")[0]
            if other_folder != folder:
                folder_includes.setdefault(folder, set()).add(other_folder)
    breaches += [f"folders {a} and {b} include each other" for a, b in mutual(folder_includes)]
    breaches += [f"files {a} and {b} call each other" for a, b in mutual(unit_includes)]
    breaches += [f"folders form a circle: {' -> '.join(c)}" for c in circles(folder_includes)]
    for breach in breaches:
        print(f"shape: {breach}")
    return 1 if breaches else 0


def unit_of(relative: str) -> str:
    return re.sub(r"\.(h|cpp|h\.in)$", "", relative)


def mutual(graph: dict[str, set[str]]):
    for a in sorted(graph):
        for b in sorted(graph[a]):
            if a < b and a in graph.get(b, set()):
                yield a, b


def circles(graph: dict[str, set[str]]):
    """Circles of three or more folders (two-folder ones are named by mutual)."""
    found = set()
    def walk(start, node, path):
        for nxt in sorted(graph.get(node, ())):
            if nxt == start and len(path) > 2:
                found.add(tuple(path + [start]))
            elif nxt not in path and nxt > start:
                walk(start, nxt, path + [nxt])
    for start in sorted(graph):
        walk(start, start, [start])
    return sorted(found)


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")))
