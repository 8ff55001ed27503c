#!/usr/bin/env python3
"""The include checker on small planted trees: a clean tree passes, each kind of wrong include fails."""
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_includes  # noqa: E402
from planted_tree import planted_tree  # noqa: E402

GAME_README = """# game
## Allowed includes between folders
| from | may include | what for |
|---|---|---|
| `core` | | |
| `driving` | `core` | |
"""

CLEAN_TREE = {
    "src/engine/core/log.h": "#include <string>\n",
    "src/engine/physics/world.cpp": "#include <btBulletDynamicsCommon.h>\n#include \"engine/core/log.h\"\n",
    "src/kit/save/codec.cpp": "#include <openssl/evp.h>\n#include \"engine/core/log.h\"\n",
    "src/kit/vehicle/car.cpp": "#include \"engine/physics/world.h\"\n",
    "src/game/README.md": GAME_README,
    "src/game/core/SaveData.h": "#include \"kit/save/store.h\"\n",
    "src/game/driving/Manager_Driving.cpp": "#include \"game/core/SaveData.h\"\n#include \"game/driving/x.h\"\n",
    "src/content/scenes.cpp": "#include \"game/driving/Manager_Driving.h\"\n",
    "src/backend/gl.cpp": "#include <SDL.h>\n#include <GL/gl.h>\n#include \"engine/render/renderer.h\"\n",
    "app/main.cpp": "#include \"backend/gl.h\"\n#include \"content/scenes.h\"\n#include \"options.h\"\n",
    "app/options.h": "#pragma once\n",
}


class CheckIncludes(unittest.TestCase):
    def run_on(self, extra):
        with planted_tree({**CLEAN_TREE, **extra}) as root:
            return check_includes.check(root)

    def test_clean_tree_passes(self):
        self.assertEqual(self.run_on({}), [])

    def test_each_planted_include_is_reported(self):
        cases = [
            ("src/game/driving/Walk.cpp", '#include "backend/gl.h"\n', "game may not include backend"),
            ("src/kit/rig/rig.cpp", '#include "game/core/SaveData.h"\n', "kit may not include game"),
            ("src/engine/ui/ui.cpp", '#include "kit/save/store.h"\n', "engine may not include kit"),
            ("src/backend/audio.cpp", '#include "content/scenes.h"\n', "backend may not include content"),
            ("src/kit/vehicle/wheels.cpp", "#include <BulletDynamics/Vehicle/btRaycastVehicle.h>\n",
             "may include Bullet"),
            ("src/engine/render/mesh.cpp", "#include <LinearMath/btVector3.h>\n", "may include Bullet"),
            ("src/content/screen.cpp", "#include <SDL2/SDL_opengl.h>\n", "may include SDL"),
            ("app/window.cpp", "#include <GL/glext.h>\n", "may include OpenGL"),
            ("src/engine/core/hash.cpp", "#include <openssl/sha.h>\n", "may include OpenSSL"),
            ("src/game/core/Fonts.cpp", "#include <ft2build.h>\n", "may include FreeType"),
            ("src/game/core/Progress.cpp", '#include "game/driving/Manager_Driving.h"\n',
             "game/core may not include game/driving"),
            ("src/kit/rig/rig.cpp", '#include "nowhere/thing.h"\n', "neither a layer path nor a file"),
        ]
        for rel, text, expected in cases:
            with self.subTest(rel=rel, include=text.strip()):
                problems = self.run_on({rel: text})
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(expected, problems[0])
                self.assertTrue(problems[0].startswith(rel + ":1:"), problems[0])

    def test_game_readme_must_cover_every_folder_and_name_real_ones(self):
        problems = self.run_on({"src/game/lessons/Manager_Lesson.h": "#pragma once\n"})
        self.assertEqual(len(problems), 1)
        self.assertIn("folder 'lessons' has no row", problems[0])
        problems = self.run_on({"src/game/README.md": GAME_README + "| `core` | `scenes` | |\n"})
        self.assertTrue(any("core -> scenes names no game folder" in p for p in problems), problems)

    def test_an_allowed_edge_that_no_include_uses_is_reported(self):
        readme = GAME_README.replace("| `core` | | |", "| `core` | `driving` | |")
        problems = self.run_on({"src/game/README.md": readme})
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("edge core -> driving is allowed but no include uses it", problems[0])

    def test_the_command_exits_1_on_a_wrong_include(self):
        with planted_tree({**CLEAN_TREE, "src/engine/a.cpp": '#include "game/core/SaveData.h"\n'}) as root:
            self.assertEqual(check_includes.main(["--root", str(root)]), 1)
            (root / "src/engine/a.cpp").unlink()
            self.assertEqual(check_includes.main(["--root", str(root)]), 0)


if __name__ == "__main__":
    unittest.main()
