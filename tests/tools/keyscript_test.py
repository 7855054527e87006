#!/usr/bin/env python3
"""The key script compiler: every key name gives the BIOS word a PC keyboard
gives, the named keys read from platform.h included."""
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from keyscript_module import keyscript  # noqa: E402


class KeyNames(unittest.TestCase):
    def test_every_named_key_gives_its_bios_word(self):
        cases = [
            ("Esc", 0x011B), ("Enter", 0x1C0D), ("Tab", 0x0F09), ("ShiftTab", 0x0F00),
            ("Backspace", 0x0E08), ("Space", 0x3920),
            ("Up", 0x4800), ("Down", 0x5000), ("Left", 0x4B00), ("Right", 0x4D00),
            ("Home", 0x4700), ("End", 0x4F00), ("PgUp", 0x4900), ("PgDn", 0x5100),
            ("Ins", 0x5200), ("Del", 0x5300),
            ("F1", 0x3B00), ("F2", 0x3C00), ("F5", 0x3F00), ("F9", 0x4300), ("F10", 0x4400),
            ("F11", 0x8500), ("F12", 0x8600),
        ]
        for name, word in cases:
            with self.subTest(name):
                self.assertEqual(keyscript.compile_script(name), [word])

    def test_characters_control_keys_dumps_and_repeats(self):
        self.assertEqual(keyscript.compile_script("'aZ' Ctrl+A 0x1234 DUMP Up*2 # a comment"),
                         [0x1E61, 0x2C5A, 0x1E01, 0x1234, 0xFFFF, 0x4800, 0x4800])
        self.assertEqual(keyscript.compile_script('"ж\\r"'), [0x27A6, 0x1C0D])

    def test_an_unknown_name_is_an_error(self):
        with self.assertRaises(keyscript.ScriptError):
            keyscript.compile_script("PageDown")


if __name__ == "__main__":
    sys.exit(unittest.main())
