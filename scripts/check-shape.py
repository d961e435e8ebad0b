#!/usr/bin/env python3
"""The shape of src/: each folder one CMake target named after it, no file over 400 lines, no two
folders that include each other (nor a longer circle of folders), and no two files that call each
other.

Folders: a folder includes another when one of its files includes a header of the other.

Files: a unit is a header with its source file (a.h and a.cpp are one unit, a lone file its
own). Unit A calls unit B when A includes B's header and uses one of B's functions: a function
declared at namespace level in B's header, or a class whose member functions B's source file
defines (a class only declared there, such as an interface, or a plain struct, is a type, not a
call). Two units that call each other are reported.

Function length is checked by clang-tidy (readability-function-size, 60 lines). Prints each
breach and exits 1 when there is one.
"""
import pathlib
import re
import sys

MAX_FILE_LINES = 400
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# A function declared or defined at namespace level: an unindented line ending its name in "(".
FREE_FUNCTION = re.compile(
    r"^(?!(?:struct|class|enum|union|using|namespace|return|typedef|template|static_assert|extern)\b)"
    r"[A-Za-z_\[][\w:<>,*&\[\] ]*?[\s*&](\w+)\s*\(", re.M)
CLASS = re.compile(r"^(?:class|struct)\s+(?:\[\[\w+\]\]\s+)?(\w+)", re.M)


def main(root: pathlib.Path) -> int:
    src = root / "src"
    files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp", ".in") and p.is_file())
    texts = {p.relative_to(src).as_posix(): p.read_text(encoding="utf-8", errors="replace") for p in files}
    breaches = [f"{folder}: no CMake target of its name" for folder in folders_without_target(src)]
    for name, text in texts.items():
        lines = text.count("\n")
        if lines > MAX_FILE_LINES:
            breaches.append(f"{name}: {lines} lines (at most {MAX_FILE_LINES})")

    units: dict[str, list[str]] = {}
    for name in texts:
        units.setdefault(unit_of(name), []).append(name)
    callables = {unit: callables_of(unit, names, texts) for unit, names in units.items()}

    folder_includes: dict[str, set[str]] = {}
    calls: dict[str, set[str]] = {}
    for unit, names in units.items():
        text = "\n".join(texts[n] for n in names)
        for included in INCLUDE.findall(text):
            other = unit_of(included)
            if other not in units or other == unit:
                continue  # a header of the build or of a library, or the unit's own
            if included.split("/")[0] != unit.split("/")[0]:
                folder_includes.setdefault(unit.split("/")[0], set()).add(included.split("/")[0])
            if any(re.search(pattern, text) for pattern in callables[other]):
                calls.setdefault(unit, set()).add(other)
    breaches += [f"folders {a} and {b} include each other" for a, b in mutual(folder_includes)]
    breaches += [f"folders form a circle: {' -> '.join(c)}" for c in circles(folder_includes)]
    breaches += [f"files {a} and {b} call each other" for a, b in mutual(calls)]
    for breach in breaches:
        print(f"shape: {breach}")
    return 1 if breaches else 0


def folders_without_target(src: pathlib.Path) -> list[str]:
    """Folders of src/ whose CMakeLists.txt does not build a library or program named after them."""
    missing = []
    for folder in sorted(p for p in src.iterdir() if p.is_dir()):
        cmake = folder / "CMakeLists.txt"
        text = cmake.read_text(encoding="utf-8") if cmake.is_file() else ""
        if not re.search(rf"\badd_(?:library|executable)\(\s*{re.escape(folder.name)}\b", text):
            missing.append(folder.name)
    return missing


def unit_of(name: str) -> str:
    return re.sub(r"\.(h|cpp|h\.in)$", "", name)


def callables_of(unit: str, names: list[str], texts: dict[str, str]) -> list[str]:
    """Patterns for the uses of the unit's functions by another unit."""
    header = "\n".join(texts[n] for n in names if not n.endswith(".cpp"))
    source = "\n".join(texts[n] for n in names if n.endswith(".cpp"))
    header = re.sub(r"//[^\n]*", "", header)
    patterns = [rf"\b{name}\s*\(" for name in set(FREE_FUNCTION.findall(header)) if name != "operator"]
    patterns += [rf"\b{name}\b" for name in set(CLASS.findall(header)) if re.search(rf"\b{name}::", source)]
    return patterns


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
