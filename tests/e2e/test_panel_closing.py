#!/usr/bin/env python3
""""Salir", Esc and the close box each end the program; the folder loses its *.bak, *.idx and
*.tmp files and every other file stays byte for byte."""

import os
import time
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

    def test_after_a_class_opening(self):
        # The reinforcement fields added to a class table leave a .bak; closing removes it.
        folder = harness.new_folder('opened')
        fixtures.write_teacher_folder(folder, ra_groups=(), students_per_class=4)
        before = harness.snapshot(folder)
        with harness.Desktop() as d:
            d.start(folder)
            panel = d.wait_window(contains='1er. Quimestre  1er. Parcial')
            main = d.wait_window(contains='* TALVERO')
            d.press(panel, 'Ingreso de Notas')
            deadline = time.time() + harness.TIMEOUT
            while True:
                others = [w for w in d.windows() if w not in (panel, main)]
                if others or time.time() > deadline:
                    break
                time.sleep(0.1)
            self.assertEqual(len(others), 1, d.windows())
            self.assertTrue(any(n.lower().endswith('.bak') for n in os.listdir(folder)))
            d.key(others[0], 'Escape')
            d.wait_gone(others[0])
            d.press(panel, 'Salir')
            self.assertEqual(d.wait_exit(), 0, d.output())
        diff = harness.changed(before, harness.snapshot(folder))
        self.assertEqual(diff, {'added': ['01MAT01A.mem'], 'removed': [], 'changed': ['01MAT01A.dbf']})


if __name__ == '__main__':
    unittest.main()
