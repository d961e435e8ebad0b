#!/usr/bin/env python3
"""The shape check on a small tree of its own: clean as made, and each rule firing on one planted
breach (and only that rule)."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-shape.py"

# A clean little house: text below issue below catalogue, a view, the reader's entry, and check
# outside the reader reaching the views through the entry.
CLEAN = {
    "src/text/CMakeLists.txt": "add_library(text cp437.cpp)\n",
    "src/text/cp437.h": "// Code page 437.\n#pragma once\nint Glyph(int c);\n",
    "src/text/cp437.cpp": '// Code page 437.\n#include "text/cp437.h"\nint Glyph(int c) { return c; }\n',
    "src/issue/CMakeLists.txt": "add_library(issue names.cpp)\ntarget_link_libraries(issue PUBLIC text)\n",
    "src/issue/file_names.h": '// Names.\n#pragma once\ninline constexpr const char* catalogueFileName = "LUMORA.CFG";\n',
    "src/issue/names.cpp": '// Names.\n#include "issue/file_names.h"\n#include "text/cp437.h"\n',
    "src/viewer/CMakeLists.txt": "add_library(viewer page.cpp)\ntarget_link_libraries(viewer PUBLIC issue)\n",
    "src/viewer/page.h": "// A page.\n#pragma once\nvoid ShowPage();\n",
    "src/viewer/page.cpp": '// A page.\n#include "viewer/page.h"\n#include "text/cp437.h"\nvoid ShowPage() {}\n',
    "src/control/CMakeLists.txt": "add_library(control entry.cpp)\ntarget_link_libraries(control PUBLIC viewer)\n",
    "src/control/reader_entry.h": '// The entry.\n#pragma once\n#include "viewer/page.h"\n',
    "src/control/entry.cpp": '// The entry.\n#include "control/reader_entry.h"\n',
    "src/check/CMakeLists.txt": "add_library(check check.cpp)\ntarget_link_libraries(check PRIVATE control issue)\n",
    "src/check/check.cpp": '// Checks.\n#include "control/reader_entry.h"\n#include "issue/file_names.h"\n',
}


def run(tree: dict[str, str]) -> subprocess.CompletedProcess:
    with tempfile.TemporaryDirectory() as root:
        for name, text in tree.items():
            path = pathlib.Path(root) / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        return subprocess.run([sys.executable, str(CHECKER), root], capture_output=True, text=True, check=False)


class ShapeCheck(unittest.TestCase):
    def test_the_clean_tree_passes(self):
        result = run(CLEAN)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertEqual(result.stdout, "")

    def test_each_rule_fires_on_a_planted_breach(self):
        cases = [
            ("a folder without a target of its name", {"src/stray/CMakeLists.txt": "add_library(other x.cpp)\n"},
             "stray: no CMake target of its name"),
            ("a room over twenty files",
             {f"src/text/glyph{i}.h": "// A glyph.\n#pragma once\n" for i in range(18)},
             "text: 21 files (at most 20)"),
            ("an include the links do not allow",
             {"src/text/cp437.cpp": '// Code page 437.\n#include "text/cp437.h"\n#include "issue/file_names.h"\n'},
             "text/cp437.cpp includes issue/file_names.h, but room text does not link issue"),
            ("a private link is not handed on",
             {"src/viewer/CMakeLists.txt": "add_library(viewer page.cpp)\ntarget_link_libraries(viewer PRIVATE issue)\n",
              "src/control/entry.cpp": '// The entry.\n#include "control/reader_entry.h"\n#include "issue/file_names.h"\n'},
             "control/entry.cpp includes issue/file_names.h, but room control does not link issue"),
            ("a view reached from outside the reader",
             {"src/check/check.cpp": '// Checks.\n#include "viewer/page.h"\n'},
             "check/check.cpp includes viewer/page.h: outside the reader"),
            ("a file name spelled again",
             {"src/viewer/page.cpp": '// A page.\n#include "viewer/page.h"\nconst char* n = "LUMORA.CFG";\n'},
             'viewer/page.cpp spells "LUMORA.CFG"'),
            ("two folders that include each other",
             {"src/text/cp437.h": '// Code page 437.\n#pragma once\n#include "issue/file_names.h"\nint Glyph(int c);\n',
              "src/text/CMakeLists.txt": "add_library(text cp437.cpp)\ntarget_link_libraries(text PUBLIC issue)\n"},
             "folders issue and text include each other"),
            ("a file over 400 lines", {"src/text/long.h": "// Long.\n" + "int x;\n" * 401}, "text/long.h: 402 lines"),
        ]
        for name, planted, expected in cases:
            with self.subTest(name):
                result = run({**CLEAN, **planted})
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(expected, result.stdout)

    def test_a_name_in_a_comment_or_a_sentence_is_no_second_spelling(self):
        result = run({**CLEAN, "src/viewer/page.cpp": '// Reads "LUMORA.CFG".\n#include "viewer/page.h"\n'
                      'const char* why = "cannot read LUMORA.CFG";\n'})
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    unittest.main()
