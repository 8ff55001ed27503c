#!/usr/bin/env python3
"""The named-sound checker on small planted trees: names pass, each bare number fails."""
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_named_sounds  # noqa: E402
from planted_tree import planted_tree  # noqa: E402

CLEAN_TREE = {
    "src/game/audio_ads/Manager_Sounds.cpp": "void Manager_Sounds::PlayEffect(int index) { PlaySE(index); }\n",
    "src/game/ui/Pause.cpp": ("void f() {\n    Manager_Sounds::PlayEffect(SoundEffect::Tap);\n"
                              "    // PlayEffect(13) was the tap\n    s->PlayBGM(Music::School);\n}\n"),
    "tests/game/sound_test.cpp": "Manager_Sounds::PlayEffect(99);\n",
}


class CheckNamedSounds(unittest.TestCase):
    def test_names_pass_and_each_bare_number_is_reported(self):
        with planted_tree(CLEAN_TREE) as root:
            self.assertEqual(check_named_sounds.check(root), [])
        cases = [
            ("src/game/ui/Pause.cpp", "Manager_Sounds::PlayEffect(13);\n", "PlayEffect()"),
            ("src/game/driving/Car.cpp", "if (s) s->PlaySE( 4);\n", "PlaySE()"),
            ("src/content/title.cpp", "sounds.PlayBGM(1);\n", "PlayBGM()"),
            ("app/common/demo.cpp", "Manager_Sounds::PlayMusic(2);\n", "PlayMusic()"),
        ]
        for rel, text, expected in cases:
            with self.subTest(rel=rel, text=text.strip()), planted_tree({**CLEAN_TREE, rel: text}) as root:
                problems = check_named_sounds.check(root)
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith(rel + ":1: " + expected), problems[0])
            with planted_tree({**CLEAN_TREE, rel: text}) as root:
                self.assertEqual(check_named_sounds.main(["--root", str(root)]), 1)


if __name__ == "__main__":
    unittest.main()
