#!/usr/bin/env python3
"""The shape of src/: each folder one room, built as a CMake target named after it, of at most 20
files; no file over 400 lines; no two folders that include each other (nor a longer circle of
folders); no two files that call each other; no include across rooms that the rooms' links do not
allow; the rooms outside the reader (check, source, unpacking, exporter, site) reach the views
(screen, viewer, control) only through the reader's entry (control/reader_entry.h); and the
issue's file names (issue/file_names.h) spelled nowhere else as a string of their own.

Folders: a folder includes another when one of its files includes a header of the other.

Links: a room's links are the rooms whose targets its own targets link (target_link_libraries in
its CMakeLists.txt). A room may include a header of a room it links, and of every room that one
links PUBLIC, on and on, as CMake hands on what a target needs.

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
MAX_FOLDER_FILES = 20
OUTSIDE_READER = ("check", "source", "unpacking", "exporter", "site")
VIEWS = ("screen", "viewer", "control")
READER_ENTRY = "control/reader_entry.h"
FILE_NAMES = "issue/file_names.h"
LINK = re.compile(r"target_link_libraries\(\s*([\w-]+)([^)]*)\)")
TARGET = re.compile(r"\badd_(?:library|executable)\(\s*([\w-]+)")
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
    breaches += crowded_folders(src)
    breaches += includes_outside_links(src, texts)
    breaches += views_reached_from_outside(texts)
    breaches += file_names_spelled_again(texts)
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


def crowded_folders(src: pathlib.Path) -> list[str]:
    """Folders of src/ holding more than MAX_FOLDER_FILES files (their CMakeLists.txt counted)."""
    found = []
    for folder in sorted(p for p in src.iterdir() if p.is_dir()):
        count = sum(1 for p in folder.rglob("*") if p.is_file())
        if count > MAX_FOLDER_FILES:
            found.append(f"{folder.name}: {count} files (at most {MAX_FOLDER_FILES}): split it into rooms")
    return found


def room_links(src: pathlib.Path) -> dict[str, dict[str, str]]:
    """For each room, the rooms its targets link, each with PUBLIC or PRIVATE (a link without a
    keyword counts as PUBLIC, as CMake takes it)."""
    folders = sorted(p.name for p in src.iterdir() if p.is_dir())
    cmake = {f: (src / f / "CMakeLists.txt").read_text(encoding="utf-8") if (src / f / "CMakeLists.txt").is_file() else ""
             for f in folders}
    room_of = {target: f for f in folders for target in TARGET.findall(cmake[f])}
    links: dict[str, dict[str, str]] = {f: {} for f in folders}
    for folder in folders:
        for _, arguments in LINK.findall(cmake[folder]):
            visibility = "PUBLIC"
            for word in arguments.split():
                if word in ("PUBLIC", "PRIVATE", "INTERFACE"):
                    visibility = "PRIVATE" if word == "PRIVATE" else "PUBLIC"
                elif room_of.get(word, folder) != folder and links[folder].get(room_of[word]) != "PUBLIC":
                    links[folder][room_of[word]] = visibility
    return links


def includes_outside_links(src: pathlib.Path, texts: dict[str, str]) -> list[str]:
    links = room_links(src)

    def handed_on(room: str, seen: set[str]) -> set[str]:
        for other, visibility in links.get(room, {}).items():
            if visibility == "PUBLIC" and other not in seen:
                seen.add(other)
                handed_on(other, seen)
        return seen

    allowed = {}
    for room, linked in links.items():
        allowed[room] = set(linked)
        for other in linked:
            allowed[room] |= handed_on(other, set())
    found = []
    for name, text in texts.items():
        room = name.split("/")[0]
        for included in INCLUDE.findall(text):
            other = included.split("/")[0]
            if other != room and other in links and other not in allowed.get(room, set()):
                found.append(f"{name} includes {included}, but room {room} does not link {other}")
    return found


def views_reached_from_outside(texts: dict[str, str]) -> list[str]:
    found = []
    for name, text in texts.items():
        if name.split("/")[0] not in OUTSIDE_READER:
            continue
        for included in INCLUDE.findall(text):
            if included.split("/")[0] in VIEWS and included != READER_ENTRY:
                found.append(f"{name} includes {included}: outside the reader, the views are reached only "
                             f"through {READER_ENTRY} and the issue layer")
    return found


def file_names_spelled_again(texts: dict[str, str]) -> list[str]:
    names = re.findall(r'=\s*"([^"]+)"', texts.get(FILE_NAMES, ""))
    found = []
    for name, text in texts.items():
        if name == FILE_NAMES:
            continue
        code = re.sub(r"//[^\n]*", "", text)
        for spelled in names:
            if f'"{spelled}"' in code:
                found.append(f'{name} spells "{spelled}": the issue\'s file names are written once, in {FILE_NAMES}')
    return found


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


def graph(root: pathlib.Path) -> str:
    """The rooms and their links as a Mermaid flowchart (docs/ARCHITECTURE.md shows it)."""
    lines = ["flowchart TD"]
    for room, linked in sorted(room_links(root / "src").items()):
        lines += [f"    {room} --> {other}" if visibility == "PUBLIC" else f"    {room} -.-> {other}"
                  for other, visibility in sorted(linked.items())]
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--graph":
        sys.stdout.write(graph(pathlib.Path(sys.argv[2] if len(sys.argv) > 2 else ".")))
        sys.exit(0)
    sys.exit(main(pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")))
