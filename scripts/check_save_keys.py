#!/usr/bin/env python3
"""Checks that every saved key and preference of the game goes through the key table.

The table is src/game/core/SaveKeys.h: one row per key (name, file, type, default), and
SaveData reads and writes through those rows. Under src/game, src/content and app:

- no code but SaveData calls a key operation of the save store or the preference store
  (keyExists, load, tryLoad, save, hasKey, getInt, setInt, deleteKey): such a call names
  its key by hand, and the row's file, type and default no longer guard it;
- no code but the table builds a row (SaveKey<...>{...}, KeyFamily<...>{...}, PrefKey{...});
- every row the table declares is visited once by SaveKeys::ForEachRow, which the tests
  and velmora-save walk.

Prints one line per broken rule and exits 1 if there is any; exits 0 on a clean tree.
--count prints, instead, how many direct key calls there are and how many name their key
by a string literal (the figure before and after a conversion).
"""
import pathlib
import re
import sys

import checker_cli

CHECKED = ("src/game", "src/content", "app")
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inl"}
TABLE = "src/game/core/SaveKeys.h"
GATEWAY = {"src/game/core/SaveData.h", "src/game/core/SaveData.cpp"}

# A member call of one of the stores' key operations, with an optional template argument
# (one level of nesting: load<std::optional<std::string>>).
KEY_CALL = re.compile(
    r"(?:\.|->)\s*(keyExists|tryLoad|load|save|hasKey|getInt|setInt|deleteKey)\s*"
    r"(?:<(?:[^<>()]|<[^<>()]*>)*>)?\s*\(\s*(\"?)")
# A row built in place or declared: SaveKey<bool>{...}, const PrefKey mine{...}.
ROW_BUILT = re.compile(r"\b(?:SaveKey|KeyFamily)\s*<(?:[^<>;]|<[^<>;]*>)*>\s*(?:\w+\s*)?[{(]|\bPrefKey\s*(?:\w+\s*)?[{(]")
ROW_DECLARED = re.compile(
    r"^\s*inline\s+const\s+(?:SaveKey|KeyFamily)\s*<(?:[^<>;]|<[^<>;]*>)*>\s+(\w+)\s*\{"
    r"|^\s*inline\s+const\s+PrefKey\s+(\w+)\s*\{", re.M)
VISITOR = re.compile(r"\bForEachRow\s*\([^)]*\)\s*\{(.*?)^\}", re.S | re.M)


def strip_comments(text):
    """Blanks // and /* */ comments (keeping line breaks and string literals)."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def sources(root):
    for top in CHECKED:
        base = root / top
        if base.is_dir():
            for path in sorted(base.rglob("*")):
                if path.suffix in SOURCE_SUFFIXES and path.is_file():
                    yield path.relative_to(root).as_posix(), path


def line_of(text, pos):
    return text.count("\n", 0, pos) + 1


def key_calls(root):
    """(where, is_literal) of every direct key call outside the gateway."""
    calls = []
    for rel, path in sources(root):
        if rel in GATEWAY:
            continue
        text = strip_comments(path.read_text(errors="replace"))
        for m in KEY_CALL.finditer(text):
            calls.append((f"{rel}:{line_of(text, m.start())}", m.group(1), m.group(2) == '"'))
    return calls


def check(root):
    root = pathlib.Path(root)
    problems = []
    for where, op, literal in key_calls(root):
        what = "a string-literal key" if literal else "a key"
        problems.append(f"{where}: {op}() names {what} by hand; use a row of {TABLE} through SaveData")
    for rel, path in sources(root):
        if rel == TABLE:
            continue
        text = strip_comments(path.read_text(errors="replace"))
        for m in ROW_BUILT.finditer(text):
            problems.append(f"{rel}:{line_of(text, m.start())}: a key row is built outside {TABLE}")
    table = root / TABLE
    if not table.is_file():
        problems.append(f"{TABLE}: missing")
        return problems
    text = strip_comments(table.read_text())
    declared = [(a or b, line_of(text, m.start())) for m in ROW_DECLARED.finditer(text) for a, b in [m.groups()]]
    visitor = VISITOR.search(text)
    if not visitor:
        problems.append(f"{TABLE}: no ForEachRow(...) {{ ... }} that visits the rows")
        return problems
    visited = re.findall(r"\b(\w+)\b", visitor.group(1))
    for name, line in declared:
        count = visited.count(name)
        if count != 1:
            problems.append(f"{TABLE}:{line}: row {name} is visited {count} times by ForEachRow (once expected)")
    return problems


def main(argv):
    parser = checker_cli.parser_for(__doc__)
    parser.add_argument("--count", action="store_true", help="count direct key calls instead of checking")
    args = parser.parse_args(argv)
    if args.count:
        calls = key_calls(pathlib.Path(args.root))
        literal = sum(1 for _, _, lit in calls if lit)
        print(f"{len(calls)} direct key calls, {literal} with a string-literal key")
        return 0
    return checker_cli.report(check(args.root), "check_save_keys", "problem(s) with saved keys",
                              "every saved key goes through the key table")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
