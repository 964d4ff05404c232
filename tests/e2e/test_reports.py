#!/usr/bin/env python3
"""The print buttons of the partial grade sheet driven as a teacher drives them: each opens its
report window (the report host window, captioned and covering the screen, or the preview's own
window), closing it leaves no window behind and the sheet as it was; without absences the
absences report cannot be started."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from test_partial_sheet import CAPTION, SHEET, SheetDesktop, open_sheet  # noqa: E402

fixtures = harness.fixtures


def geometry(d, title):
    out = subprocess.run(['xdotool', 'getwindowgeometry', '--shell', str(d.window_id(title))],
                         env=d.env, capture_output=True, text=True).stdout
    g = dict(line.split('=', 1) for line in out.split())
    return int(g['WIDTH']), int(g['HEIGHT'])


def screen(d):
    w, h = subprocess.run(['xdotool', 'getdisplaygeometry'], env=d.env, capture_output=True,
                          text=True).stdout.split()
    return int(w), int(h)


class ReportsEndToEnd(unittest.TestCase):

    def test_print_buttons_open_their_windows_and_leave_the_sheet_as_it_was(self):
        folder = harness.new_folder('reports')
        fixtures.write_teacher_folder(folder, school={'it_comp': 'SI'}, students_per_class=4)
        before = harness.snapshot(folder)
        with SheetDesktop() as d:
            open_sheet(d, folder)
            d.select_row(SHEET, 2, 1)
            grid = d.grid(SHEET)
            for button, report in (('Notas, Comportam.', 'd_nota11-2'),
                                   ('Notas, Comp, Faltas', 'd_nota11f-2')):
                host = 'Ver Reporte - ' + report
                d.press(SHEET, button)
                d.wait_window(title=host)
                sw, sh = screen(d)
                w, h = geometry(d, host)
                self.assertGreaterEqual(w, sw * 0.9, host)
                self.assertGreaterEqual(h, sh * 0.8, host)
                d.close_window(host)
                d.wait_gone(host)
                self.assertFalse([t for t in d.windows() if t.startswith('Ver Reporte')])
                self.assertEqual(d.grid(SHEET), grid)
            d.press(SHEET, ' Salir')
            d.wait_gone(SHEET)
            # The third assignment is term 2, partial 3: its absences report is previewed in
            # the preview's own window.
            d.select_row(CAPTION, 2)
            d.press(CAPTION, 'Ingreso de Notas')
            sheet = 'Notas 2do. Quimestre  3er. Parcial'
            d.wait_window(title=sheet)
            shown = set(d.windows())
            d.press(sheet, 'Notas, Comp, Faltas')
            plain = None
            for _ in range(100):
                new = [t for t in d.windows() if t not in shown]
                if new:
                    plain = new[0]
                    break
                subprocess.run(['sleep', '0.1'])
            self.assertIsNotNone(plain)
            self.assertFalse(plain.startswith('Ver Reporte'))
            d.close_window(plain)
            d.wait_gone(plain)
        # A report writes nothing (the class opening wrote the slot-detail files).
        added = harness.changed(before, harness.snapshot(folder))['added']
        self.assertEqual([f for f in added if not f.endswith('.mem')], [])

    def test_without_absences_the_absences_report_cannot_be_started(self):
        folder = harness.new_folder('reports-no-absences')
        fixtures.write_teacher_folder(folder, mail={'em_falt': False}, students_per_class=2)
        with SheetDesktop() as d:
            open_sheet(d, folder)
            self.assertFalse(d.button(SHEET, 'Notas, Comp, Faltas')['enabled'])
            self.assertTrue(d.button(SHEET, 'Notas, Comportam.')['enabled'])


if __name__ == '__main__':
    unittest.main()
