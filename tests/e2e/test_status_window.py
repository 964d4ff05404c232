#!/usr/bin/env python3
"""The status window under a window manager (openbox): shown at row 20, column 20 of the main
window, stacked over the program's windows while it shows, the panel's modal box included
(_NET_CLIENT_LIST_STACKING), and a click on what lies under it both hides it and reaches it."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import test_registers_export as registers  # noqa: E402

fixtures = harness.fixtures
SHEET = 'Notas 1er. Quimestre  1er. Parcial'


def wait_status(d, text=None, timeout=harness.TIMEOUT):
    deadline = time.time() + timeout
    while True:
        shown = d.status()
        if shown is not None and (text is None or shown == text):
            return shown
        if time.time() > deadline:
            raise harness.Failure('status: %r' % shown)
        time.sleep(0.05)


class StatusWindowUnderAWindowManager(unittest.TestCase):
    def assert_on_top(self, d, count):
        """The status window is the top one of the program's `count` windows."""
        stack = d.stacking()
        self.assertEqual(len(stack), count, stack)
        self.assertEqual(stack[-1], 'Estado', stack)

    def test_over_the_panel_and_its_box_while_the_archive_is_made(self):
        folder = os.path.join(harness.new_folder('archivo'), 'K_TIVAR')
        fixtures.write_teacher_folder(folder, mail=None)
        with harness.Desktop(window_manager=True) as d:
            d.start(folder)
            panel = d.wait_window(contains=' - 2023-2024')
            d.press(panel, 'Comprimir Archivos')
            box = d.wait_message()
            self.assertIn('Archivo creado ->', box['text'])
            wait_status(d)
            # Openbox raises the box with the panel; the status window is kept over both.
            time.sleep(0.5)
            self.assert_on_top(d, 4)  # the main window, the panel, the box
            d.press(box['title'], 'Aceptar')
            self.assertEqual(d.wait_exit(), 0)

    def test_over_a_sheet_and_a_click_through_it_reaches_the_grid(self):
        folder = harness.new_folder('registers')
        fixtures.write_teacher_folder(folder, students_per_class=14, grades=registers.grades)
        base = harness.new_folder('opener')
        script = registers.write_opener(base)
        with harness.Desktop(window_manager=True) as d:
            registers.use_opener(d, script, base)
            d.start(folder)
            panel = d.wait_window(contains=' - 2023-2024')
            main = next(t for t in d.windows() if t != panel)
            d.press(panel, 'Ingreso de Notas')
            sheet = d.wait_window(title=SHEET)
            d.press(sheet, 'Registro 15 casillas')
            registers.wait_opened(base, 1)
            wait_status(d, 'Listo')
            self.assert_on_top(d, 4)  # the main window, the panel, the sheet

            # Row 20, column 20 of the main window's client area, in its text rows and columns.
            x, y, w, h = d._x_geometry(d.window_id('Estado'))
            main_x, main_y, _, _ = d._x_geometry(d.window_id(main))
            self.assertGreater(x, main_x)
            self.assertGreater(y, main_y + 200)

            # The first cell of the insumo-1 column that lies under the status window.
            headers = d.grid(sheet)['headers']
            col = next(i for i, hd in enumerate(headers) if hd.strip().startswith('1'))
            row = next(r for r in range(14)
                       if x < d.cell_center(sheet, r, col)[0] < x + w
                       and y < d.cell_center(sheet, r, col)[1] < y + h)
            cx, cy = d.cell_center(sheet, row, col)
            d.click(cx, cy)
            time.sleep(0.3)
            self.assertIsNone(d.status())
            for k in ('F2', 'ctrl+a'):
                d.xdotool('key', '--clearmodifiers', k)
            d.xdotool('type', '--delay', '20', '9.5')
            d.xdotool('key', '--clearmodifiers', 'Tab')
            d.wait_cells(sheet, {(row, col): '9.50'})


if __name__ == '__main__':
    unittest.main()
