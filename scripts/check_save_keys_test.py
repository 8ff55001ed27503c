#!/usr/bin/env python3
"""The saved-key checker on small planted trees: a clean tree passes, each way round the table fails."""
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_save_keys  # noqa: E402
from planted_tree import planted_tree  # noqa: E402

TABLE = """#pragma once
namespace SaveKeys {
inline const SaveKey<bool> isLesson{"isLesson", SaveFile::Ply, false};
inline const KeyFamily<float> CarFuel{"", "<car>", "_fuel", SaveFile::Loc, Missing{"the car's fuel"}};
inline const PrefKey TipsDisplay{"TipsDisplay", 1};

template <class Visit>
void ForEachRow(Visit&& visit) {
    visit(isLesson);
    visit(CarFuel);
    visit(TipsDisplay);
}
}
"""

CLEAN_TREE = {
    "src/game/core/SaveKeys.h": TABLE,
    "src/game/core/SaveData.h": "bool Exists(const SaveKey<T>& key) { return Store().keyExists(key.name); }\n",
    "src/game/core/SaveData.cpp": 'void f() { prefs.setInt(key.name, 1); }\n',
    "src/game/scenes/Scene_Game.cpp": (
        "void g() {\n"
        "    SaveData::Save(SaveKeys::isLesson, true);\n"
        "    // an old note: store.save(\"isLesson\", true);\n"
        "    SaveData::Load(SaveKeys::CarFuel.For(name));\n"
        "}\n"),
    "src/kit/save/save_store.cpp": 'bool SaveStore::save(std::string_view key) { return keyExists(key); }\n',
    "tests/game/x_test.cpp": 'store().save("medal", 1);\n',
}


class CheckSaveKeys(unittest.TestCase):
    def run_on(self, extra):
        with planted_tree({**CLEAN_TREE, **extra}) as root:
            return check_save_keys.check(root)

    def test_clean_tree_passes(self):
        self.assertEqual(self.run_on({}), [])

    def test_each_way_round_the_table_is_reported(self):
        cases = [
            ("src/game/ui/Pause.cpp", 'x = store.tryLoad<std::int32_t>("medal", mny);\n', "string-literal key"),
            ("src/game/ui/Pause.cpp", "x = SaveData::Store().load<std::optional<std::string>>(name);\n",
             "load() names a key"),
            ("src/content/autoplay/a.cpp", 'if (store->keyExists(kKey)) {}\n', "keyExists() names a key"),
            ("app/common/demo.cpp", 'engine().prefs().setInt("isSound", 0);\n', "setInt() names a string-literal"),
            ("src/game/core/Btn.cpp", 'int v = prefs.getInt(name);\n', "getInt() names a key"),
            ("src/game/world/P.cpp", 'SaveData::Save(SaveKey<bool>{"isLesson", SaveFile::Ply, false}, true);\n',
             "a key row is built outside"),
            ("src/game/world/P.cpp", 'SaveData::Save(PrefKey{"Mine", 0}, 1);\n', "a key row is built outside"),
            ("src/game/world/P.cpp", 'const PrefKey mine{"Mine", 0};\n', "a key row is built outside"),
            ("src/game/world/P.cpp", 'inline const SaveKey<float> Mine{"Mine", SaveFile::Ply, 0.0f};\n',
             "a key row is built outside"),
            ("src/game/core/SaveKeys.h", TABLE.replace("    visit(CarFuel);\n", ""),
             "row CarFuel is visited 0 times"),
            ("src/game/core/SaveKeys.h", TABLE.replace("    visit(TipsDisplay);\n", "    visit(TipsDisplay);\n" * 2),
             "row TipsDisplay is visited 2 times"),
        ]
        for rel, text, expected in cases:
            with self.subTest(rel=rel, text=text.strip()):
                problems = self.run_on({rel: text})
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(expected, problems[0])
                self.assertTrue(problems[0].startswith(rel + ":"), problems[0])

    def test_a_missing_visitor_is_reported(self):
        problems = self.run_on({"src/game/core/SaveKeys.h": TABLE.split("template")[0]})
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("no ForEachRow", problems[0])

    def test_the_command_exits_1_on_a_literal_key(self):
        with planted_tree({**CLEAN_TREE, "src/game/a.cpp": 'store.save("medal", 1);\n'}) as root:
            self.assertEqual(check_save_keys.main(["--root", str(root)]), 1)
            (root / "src/game/a.cpp").unlink()
            self.assertEqual(check_save_keys.main(["--root", str(root)]), 0)


if __name__ == "__main__":
    unittest.main()
