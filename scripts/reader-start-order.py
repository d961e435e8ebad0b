#!/usr/bin/env python3
"""Writes the linker script that puts the code the reader runs up to its first screen together.

The reader's functions are each in a section of their own (-ffunction-sections). The linker
places them in the order of the objects it is given, so the few hundred functions the start runs
lie scattered over all of the program's code, and the kernel maps every page around each of
them. This script lists, as one output section ahead of the rest of the code, the functions that
a run of the reader under callgrind entered, in the program `binary`:

    cd AN_ISSUE_FOLDER
    valgrind --tool=callgrind --demangle=no --callgrind-out-file=/tmp/start.out BUILD/lumora
    (on a terminal; end it once the first screen stands, with ESC ESC or by closing the terminal)
    scripts/reader-start-order.py /tmp/start.out BUILD/lumora > cmake/reader-start-order.ld

A function renamed or gone since matches nothing and is left where it is: the list only orders.
"""
import re
import sys


def entered_functions(profile, binary):
    objects, functions = {}, {}
    current_object = called_object = None
    entered = []
    for line in open(profile, encoding="utf-8", errors="replace"):
        line = line.rstrip("\n")
        match = re.match(r"^(ob|cob)=\((\d+)\)(?: (.*))?$", line)
        if match:
            kind, key, name = match.groups()
            if name:
                objects[key] = name
            if kind == "ob":
                current_object = objects.get(key)
            else:
                called_object = objects.get(key)
            continue
        match = re.match(r"^(fn|cfn)=\((\d+)\)(?: (.*))?$", line)
        if not match:
            continue
        kind, key, name = match.groups()
        if name:
            functions[key] = name
        owner = current_object if kind == "fn" else called_object
        if kind == "fn":
            called_object = None
        function = functions.get(key)
        if owner and owner.endswith(binary) and function not in entered:
            entered.append(function)
    # Only names that can be section names: callgrind also lists addresses and "(below main)".
    return sorted(f for f in entered if f and re.fullmatch(r"[A-Za-z_][A-Za-z0-9_.$]*", f))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: reader-start-order.py CALLGRIND_OUTPUT BINARY")
    names = entered_functions(sys.argv[1], sys.argv[2])
    print("/* The functions the reader runs up to its first screen, ahead of the rest of its code, so")
    print("   that the start touches few pages of it. Written by scripts/reader-start-order.py. */")
    print("SECTIONS\n{\n  .text.start :\n  {")
    for name in names:
        print("    *(.text.%s)" % name)
    print("  }\n}\nINSERT BEFORE .text;")


if __name__ == "__main__":
    main()
