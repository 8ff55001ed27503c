"""A scratch repository of small files, for the checkers' own tests."""
import contextlib
import pathlib
import tempfile


@contextlib.contextmanager
def planted_tree(files):
    """Yields the root of a temporary tree holding files ({relative path: text})."""
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        for rel, text in files.items():
            path = root / rel
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        yield root
