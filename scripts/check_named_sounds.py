#!/usr/bin/env python3
"""Checks that the game plays its sounds by name, not by a bare clip number.

Under src/game, src/content and app, a call of PlayEffect, PlaySE, PlayBGM or PlayMusic whose
argument is a number (PlayEffect(13)) is reported: the names (SoundEffect::Tap, Music::School)
say what the sound is for, and a number goes stale when the clips are renumbered. The int
forms themselves stay in Manager_Sounds (the game's design names them; tests of out-of-range
numbers use them).

Prints one line per call and exits 1 if there is any; exits 0 on a clean tree.
"""
import pathlib
import re
import sys

import checker_cli
from check_save_keys import line_of, strip_comments

CHECKED = ("src/game", "src/content", "app")
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inl"}
BARE_NUMBER = re.compile(r"\b(PlayEffect|PlaySE|PlayBGM|PlayMusic)\s*\(\s*[-+]?\d")


def check(root):
    root = pathlib.Path(root)
    problems = []
    for top in CHECKED:
        for path in sorted((root / top).rglob("*")) if (root / top).is_dir() else []:
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file() or path.stem == "Manager_Sounds":
                continue
            text = strip_comments(path.read_text(errors="replace"))
            for m in BARE_NUMBER.finditer(text):
                rel = path.relative_to(root).as_posix()
                problems.append(f"{rel}:{line_of(text, m.start())}: {m.group(1)}() plays a sound by number; "
                                f"use SoundEffect:: or Music::")
    return problems


def main(argv):
    args = checker_cli.parser_for(__doc__).parse_args(argv)
    return checker_cli.report(check(args.root), "check_named_sounds", "sound(s) played by number",
                              "every sound is played by name")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
