"""The command line the source checkers share: --root, one line per problem, exit 1 on any."""
import argparse
import pathlib
import sys


def parser_for(doc):
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("--root", default=pathlib.Path(__file__).resolve().parent.parent,
                        help="the repository (default: the one holding this script)")
    return parser


def report(problems, name, failed, passed):
    """Prints the problems and a summary; returns the exit code."""
    for p in problems:
        print(p)
    if problems:
        print(f"{name}: {len(problems)} {failed}", file=sys.stderr)
        return 1
    print(f"{name}: {passed}")
    return 0
