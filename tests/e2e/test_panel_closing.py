#!/usr/bin/env python3
""""Salir", Esc and the close box each end the program; the folder loses its *.bak, *.idx and
*.tmp files and every other file stays byte for byte."""

import os
import unittest

import harness
from harness import fixtures

TEMPORARY = ['g_exten.idx', '01MAT01A.BAK', 'notas.Tmp']


class PanelClosing(unittest.TestCase):
    def test_each_way_out(self):
        with harness.Desktop() as d:
            for way in ('Salir', 'Escape', 'close box'):
                with self.subTest(way):
                    folder = harness.new_folder('closing')
                    fixtures.write_teacher_folder(folder, variant='30', icons=True)
                    for name in TEMPORARY + ['keep.txt', 'bak', 'a.bak.dbf']:
                        with open(os.path.join(folder, name), 'wb') as fh:
                            fh.write(b'x')
                    os.mkdir(os.path.join(folder, 'sub'))
                    with open(os.path.join(folder, 'sub', 'inner.bak'), 'wb') as fh:
                        fh.write(b'x')
                    before = harness.snapshot(folder)

                    d.start(folder)
                    panel = d.wait_window(contains='1er. Quimestre  1er. Parcial')
                    if way == 'Salir':
                        d.press(panel, 'Salir')
                    elif way == 'Escape':
                        d.key(panel, 'Escape')
                    else:
                        d.close_window(panel)
                    self.assertEqual(d.wait_exit(), 0, d.output())
                    diff = harness.changed(before, harness.snapshot(folder))
                    self.assertEqual(diff, {'added': [], 'removed': sorted(TEMPORARY), 'changed': []})


if __name__ == '__main__':
    unittest.main()
