#!/usr/bin/env python3
"""A folder that cannot be worked in: one message box that names the file, then the end of
the program, with the folder unchanged."""

import os
import unittest

import harness
from harness import fixtures


def truncate(path):
    with open(path, 'rb') as fh:
        data = fh.read()
    with open(path, 'wb') as fh:
        fh.write(data[:len(data) // 2])


class Refusals(unittest.TestCase):
    def run_case(self, d, prepare, expected_text=None, contains=None):
        folder = harness.new_folder('refusal')
        prepare(folder)
        before = harness.snapshot(folder)
        d.start(folder)
        box = d.wait_message()
        self.assertEqual(box['title'], 'Orvane B.')
        self.assertEqual(box['buttons'], ['Aceptar'])
        if expected_text is not None:
            self.assertEqual(box['text'], expected_text)
        if contains is not None:
            self.assertIn(contains.lower(), box['text'].lower())
        return folder, before, box

    def finish(self, d, folder, before, box):
        d.press(box['title'], 'Aceptar')
        self.assertEqual(d.wait_exit(), 1)
        self.assertEqual(harness.changed(before, harness.snapshot(folder)),
                         {'added': [], 'removed': [], 'changed': []})

    def test_without_school_settings_only_its_message(self):
        with harness.Desktop() as d:
            folder, before, box = self.run_case(
                d, lambda f: fixtures.write_teacher_folder(f, instit=False),
                expected_text='No Existe Archivo  G_INSTIT.MEM ')
            self.assertEqual(d.windows(), ['Orvane B.'])
            self.finish(d, folder, before, box)

    def test_bad_lists(self):
        cases = [
            ('no assignment list', lambda f: os.remove(os.path.join(f, 'g_prof_tmp.dbf')), 'G_PROF_TMP.DBF'),
            ('no section list', lambda f: os.remove(os.path.join(f, 'g_exten.dbf')), 'G_EXTEN.DBF'),
            ('truncated assignment list', lambda f: truncate(os.path.join(f, 'g_prof_tmp.dbf')), 'g_prof_tmp'),
        ]
        with harness.Desktop() as d:
            for name, spoil, file_name in cases:
                with self.subTest(name):
                    def prepare(f):
                        fixtures.write_teacher_folder(f)
                        spoil(f)
                    folder, before, box = self.run_case(d, prepare, contains=file_name)
                    self.finish(d, folder, before, box)
            with self.subTest('empty assignment list'):
                folder, before, box = self.run_case(
                    d, lambda f: fixtures.write_teacher_folder(f, assignments=[], classes=False),
                    contains='G_PROF_TMP.DBF')
                self.finish(d, folder, before, box)


if __name__ == '__main__':
    unittest.main()
