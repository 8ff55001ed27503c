#!/usr/bin/env python3
"""Checks every #include under src/ and app/ against the layering of the code.

Layers depend one way: app -> content -> game -> kit -> engine, and backend -> engine.
Only backend sees SDL, OpenGL, FreeType, HarfBuzz and libpng; only engine/physics sees
Bullet; only kit/save sees OpenSSL. Inside src/game, one folder may include another only
along an edge listed in src/game/README.md, and every edge listed there is in use.

Prints one line per broken rule and exits 1 if there is any; exits 0 on a clean tree.
"""
import pathlib
import re
import sys

import checker_cli

LAYER_SEES = {
    "engine": {"engine"},
    "kit": {"kit", "engine"},
    "game": {"game", "kit", "engine"},
    "content": {"content", "game", "kit", "engine"},
    "backend": {"backend", "engine"},
    "app": {"app", "content", "game", "kit", "engine", "backend"},
}

# Third-party headers and the only folders that may include them (path prefixes from the root).
LIBRARIES = [
    ("SDL", re.compile(r"^(SDL2?/|SDL(_[A-Za-z0-9_]+)?\.h$)"), ("src/backend/",)),
    ("OpenGL", re.compile(r"^(GL|GLES[0-9]*|EGL|KHR)/"), ("src/backend/",)),
    ("FreeType", re.compile(r"^(ft2build\.h$|freetype2?/)"), ("src/backend/",)),
    ("HarfBuzz", re.compile(r"^(hb\.h$|hb-[a-z0-9-]+\.h$|harfbuzz/)"), ("src/backend/",)),
    ("libpng", re.compile(r"^png\.h$"), ("src/backend/",)),
    ("Bullet", re.compile(r"^(bt[A-Za-z0-9_]*\.h$|BulletDynamics/|BulletCollision/|LinearMath/|BulletSoftBody/)"),
     ("src/engine/physics/",)),
    ("OpenSSL", re.compile(r"^openssl/"), ("src/kit/save/",)),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inl"}
EDGE_ROW = re.compile(r"^\|\s*`([a-z_]+)`\s*\|(.*)\|")
EDGES_HEADING = "## Allowed includes between folders"


def layer_of(rel):
    parts = rel.parts
    if parts[0] == "app":
        return "app"
    if parts[0] == "src" and len(parts) > 2 and parts[1] in LAYER_SEES:
        return parts[1]
    return None


def read_game_edges(root):
    """The table under EDGES_HEADING in src/game/README.md: folder -> folders it may include."""
    readme = root / "src" / "game" / "README.md"
    if not readme.is_file():
        return None
    edges = {}
    in_section = False
    for line in readme.read_text(encoding="utf-8").splitlines():
        if line.startswith("## "):
            in_section = line.strip() == EDGES_HEADING
            continue
        m = EDGE_ROW.match(line) if in_section else None
        if m:
            edges[m.group(1)] = set(re.findall(r"`([a-z_]+)`", m.group(2)))
    return edges


def check(root):
    """Returns the list of problems (strings) found under root."""
    root = pathlib.Path(root)
    problems = []
    game_edges = read_game_edges(root)
    game_dir = root / "src" / "game"
    game_folders = {p.name for p in game_dir.iterdir() if p.is_dir()} if game_dir.is_dir() else set()
    if game_folders and game_edges is None:
        problems.append("src/game/README.md: missing, so the edges between game folders are unknown")
        game_edges = {}
    for folder in sorted(game_folders - set(game_edges or {})):
        problems.append(f"src/game/README.md: folder '{folder}' has no row in '{EDGES_HEADING}'")

    used_edges = set()
    files = []
    for top in ("src", "app"):
        base = root / top
        if base.is_dir():
            files += [p for p in base.rglob("*") if p.suffix in SOURCE_SUFFIXES and p.is_file()]
    for path in sorted(files):
        rel = path.relative_to(root)
        layer = layer_of(rel)
        if layer is None:
            problems.append(f"{rel}: outside every layer folder")
            continue
        relposix = rel.as_posix()
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(2).strip()
            where = f"{relposix}:{number}: #include {m.group(1)}{target}{'>' if m.group(1) == '<' else chr(34)}"
            top = target.split("/", 1)[0] if "/" in target else None
            if top in LAYER_SEES:
                if top not in LAYER_SEES[layer]:
                    problems.append(f"{where}: {layer} may not include {top}")
                elif layer == "game" and top == "game" and len(rel.parts) > 3:
                    here, there = rel.parts[2], target.split("/")[1] if target.count("/") >= 2 else None
                    if there and there != here:
                        used_edges.add((here, there))
                        if there not in game_edges.get(here, set()):
                            problems.append(f"{where}: game/{here} may not include game/{there} "
                                            f"(allowed edges: src/game/README.md)")
                continue
            if m.group(1) == '"':
                if not (path.parent / target).is_file():
                    problems.append(f"{where}: neither a layer path nor a file next to this one")
                continue
            for name, pattern, owners in LIBRARIES:
                if pattern.search(target) and not relposix.startswith(owners):
                    problems.append(f"{where}: only {', '.join(o.rstrip('/') for o in owners)} may include {name}")
    for here, theirs in sorted((game_edges or {}).items()):
        for there in sorted(theirs):
            if there not in game_folders:
                problems.append(f"src/game/README.md: edge {here} -> {there} names no game folder")
            elif here in game_folders and (here, there) not in used_edges:
                problems.append(f"src/game/README.md: edge {here} -> {there} is allowed but no include uses it")
    return problems


def main(argv):
    args = checker_cli.parser_for(__doc__).parse_args(argv)
    return checker_cli.report(check(args.root), "check_includes", "include(s) break the layering",
                              "every include follows the layering")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
