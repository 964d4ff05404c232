#!/usr/bin/env python3
"""Both grade buttons refuse a missing and an empty class table with their messages; the
panel stays, and the folder keeps what each refusal leaves behind."""

import os
import struct
import unittest

import harness
from harness import fixtures

MISSING = 'No existe este paralelo\nAcudir a Secretaría\nesta mal cargada su memoria'
EMPTY = 'Nomina en blanco mal cargado el paralelo'
TABLE = '01MAT01A'


def mem_names(path):
    """Names and type letters of a memory-variable file, read with struct alone."""
    with open(path, 'rb') as fh:
        data = fh.read()
    out, pos = [], 0
    while pos < len(data) and data[pos] != 0x1A:
        name = data[pos:pos + 11].split(b'\0')[0].decode('ascii')
        kind = chr(data[pos + 11] & 0x7F)
        size = {'D': 8, 'N': 8, 'L': 1}.get(kind)
        if size is None:
            size = struct.unpack_from('<H', data, pos + 16)[0]
        out.append((name, kind))
        pos += 32 + size
    return out


class ClassOpeningRefusals(unittest.TestCase):
    def refuse(self, d, panel, button, text):
        d.press(panel, button)
        box = d.wait_message()
        self.assertEqual(box['title'], 'Orvane B.')
        self.assertEqual(box['text'], text)
        self.assertEqual(box['buttons'], ['Aceptar'])
        d.press(box['title'], 'Aceptar')
        d.wait_gone(box['title'])
        self.assertIn(panel, d.windows())

    def test_missing_and_empty_tables(self):
        with harness.Desktop() as d:
            with self.subTest('missing table'):
                folder = harness.new_folder('missing')
                fixtures.write_teacher_folder(folder)
                os.remove(os.path.join(folder, TABLE + '.dbf'))
                before = harness.snapshot(folder)
                d.start(folder)
                panel = d.wait_window(contains='1er. Quimestre  1er. Parcial')
                for button in ('Ingreso de Notas', 'Ingreso Promedio'):
                    self.refuse(d, panel, button, MISSING)
                d.press(panel, 'Salir')
                self.assertEqual(d.wait_exit(), 0, d.output())
                self.assertEqual(harness.changed(before, harness.snapshot(folder)),
                                 {'added': [], 'removed': [], 'changed': []})

            with self.subTest('empty table'):
                folder = harness.new_folder('empty')
                fixtures.write_teacher_folder(folder, ra_groups=())
                fixtures.write_dbf(os.path.join(folder, TABLE + '.dbf'),
                                   fixtures.class_fields(ra_groups=()), [])
                before = harness.snapshot(folder)
                d.start(folder)
                panel = d.wait_window(contains='1er. Quimestre  1er. Parcial')
                for button in ('Ingreso Promedio', 'Ingreso de Notas', 'Ingreso de Notas'):
                    self.refuse(d, panel, button, EMPTY)
                d.press(panel, 'Salir')
                self.assertEqual(d.wait_exit(), 0, d.output())
                # The slot details were prepared before the refusal; no field was added.
                self.assertEqual(harness.changed(before, harness.snapshot(folder)),
                                 {'added': [TABLE + '.mem'], 'removed': [], 'changed': []})
                names = mem_names(os.path.join(folder, TABLE + '.mem'))
                self.assertEqual(len(names), 114)
                self.assertEqual(names[0], ('I101D', 'C'))
                self.assertIn(('I315F', 'D'), names)
                self.assertEqual(names[-1], ('I304FR', 'D'))


if __name__ == '__main__':
    unittest.main()
