#!/usr/bin/env python3
"""The second term's exam sheet is enlarged by the main window's client area, and by the same
rule on every start: on a tall screen and on a short one, with and without a window manager,
started again and again in the same folder. Its height is read from the X window."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

fixtures = harness.fixtures

STARTS = 4


def sheet_heights(folder, height, window_manager):
    heights = []
    with harness.Desktop(1280, height, window_manager=window_manager) as d:
        for _ in range(STARTS):
            d.start(folder)
            panel = d.wait_window(contains=' - 2023-2024')
            d.press(panel, 'Ingreso Promedio')
            d.wait_window(title='nota_e2')
            # The sheet's X window bears the panel's caption; it is the newer of the two.
            sheet = max(wid for wid, name in d._x_windows() if name == panel)
            heights.append(d._x_geometry(sheet)[3])
            d.xdotool('windowfocus', '--sync', sheet)
            d.xdotool('key', '--clearmodifiers', 'Escape')
            d.wait_gone('nota_e2')
            d.stop()
    return heights


class WindowHeights(unittest.TestCase):

    def test_the_second_term_exam_sheet_grows_by_the_screen_on_every_start(self):
        folder = harness.new_folder('heights')
        a = fixtures.assignment('01', 'MAT01', 'Matemática', 'A', 'B1', 'Educación General Básica',
                                'Lcdo. Ramón Núñez Peña', '0042', 2, 4)
        fixtures.write_teacher_folder(folder, assignments=[a], students_per_class=3, icons=True)
        # 1024 pixels hold well over 45 rows of the window's font; 600 fewer than 45. Enlarged,
        # the sheet is at least 585 high (its grid 550); else it keeps its designed 470.
        for height, tall in ((1024, True), (600, False)):
            for window_manager in (False, True):
                with self.subTest(height=height, window_manager=window_manager):
                    heights = sheet_heights(folder, height, window_manager)
                    self.assertEqual(len(set(heights)), 1, heights)
                    self.assertEqual(heights[0] >= 585, tall, heights)
                    if not tall:
                        self.assertEqual(heights[0], 470)


if __name__ == '__main__':
    unittest.main()
