#!/usr/bin/env python3
"""The assessment-input sheet driven as a teacher drives it: from the partial grade sheet open
"Insumo 2", type slots with the keyboard (Tab, Enter, an arrow), pass through a cell without
typing, type a slot's description and date, "grabar detalles", "Salir"; then the class grade
table read back with python3-dbfread and the details shown again in the short date form."""

import os
import sys
import unittest
from decimal import Decimal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from test_partial_sheet import CAPTION, SHEET, SheetDesktop, read, text  # noqa: E402

fixtures = harness.fixtures

INSUMO2 = 'Notas INSUMO 2'
DETAILS = '01MAT01A.mem'
S1 = 2          # grid column of slot 1; slot n is S1 + n - 1
AVERAGE = 17    # "INSUM 2"


def slot(n):
    return S1 + n - 1


class DetailDesktop(SheetDesktop):

    def type_keys(self, window, row, col, *keys):
        """Types into a cell by key names (a leading minus is no option to xdotool), then Tab."""
        self.select_row(window, row, col)
        for k in ('F2', 'ctrl+a') + keys + ('Tab',):
            self.xdotool('key', '--clearmodifiers', k)

    def type_box(self, window, name, typed):
        """Clicks into a text box and types, without leaving it."""
        x, y = self.box_center(window, name)
        self.focus(window)
        self.click(x, y)
        self.xdotool('type', '--delay', '20', typed)


def grades(i, rnd):
    stale = {'nota112': Decimal('1.00'), 'nota11': Decimal('5.00')}
    return [
        dict(stale, ai1=Decimal('7.00')),
        dict(stale, ai1=Decimal('12.00'), ai2=Decimal('9.00')),  # above the ceiling, untouched
        dict(stale),
        {'nota112': Decimal('4.00'), 'nota11': Decimal('5.00')},  # no slot grade: kept
    ][i]


class DetailSheetEndToEnd(unittest.TestCase):

    def test_slots_details_and_the_way_back(self):
        folder = harness.new_folder('detail')
        fixtures.write_teacher_folder(folder, school={'it_comp': 'SI'}, students_per_class=4,
                                      grades=grades, icons=True)
        before, _, _ = read(folder)
        with DetailDesktop() as d:
            d.start(folder)
            d.wait_window(title=CAPTION)
            d.press(CAPTION, 'Ingreso de Notas')
            d.wait_window(title=SHEET)
            d.select_row(SHEET, 1, 2)
            d.press(SHEET, 'Insumo 2')
            d.wait_window(title=INSUMO2)
            g = d.grid(INSUMO2)
            self.assertEqual(g['headers'], ['Apellidos, Nombres', 'No.'] +
                             [str(n) for n in range(1, 16)] + ['INSUM 2'])
            self.assertEqual([r[1] for r in g['rows']], ['1', '2', '3', '4'])
            self.assertEqual(g['rows'][1][slot(1)], '12.00')

            d.type_cell(INSUMO2, 0, slot(2), '8')          # Tab
            d.type_open(INSUMO2, 0, slot(3), '8')
            d.key(INSUMO2, 'Return')                      # Enter
            d.select_row(INSUMO2, 1, slot(5))             # through a cell without typing
            d.select_row(INSUMO2, 1, slot(6))
            d.type_open(INSUMO2, 2, slot(1), '8')
            d.key(INSUMO2, 'Down')                        # an arrow
            d.type_keys(INSUMO2, 2, slot(2), 'minus', '2')
            d.type_cell(INSUMO2, 3, slot(4), '100')       # above the ceiling, never 10.00: 0,
                                                          # and the row is still without grades
            d.select_row(INSUMO2, 3, slot(1))
            d.wait_cells(INSUMO2, {(0, AVERAGE): '7.67', (1, slot(1)): '', (1, AVERAGE): '9.00',
                                   (2, AVERAGE): '6.00', (3, AVERAGE): '4.00'})

            d.type_box(INSUMO2, 'Detalle 1.', 'Prueba escrita')
            d.type_box(INSUMO2, 'Fecha 1.', '15/03/24')
            d.click_button(INSUMO2, 'grabar detalles')
            box = d.wait_message()
            self.assertEqual((box['title'], box['text']), ('Orvane B.', 'Grabar listo'))
            d.wait_gone('Orvane B.', timeout=5)           # it closes itself

            d.type_open(INSUMO2, 2, slot(3), '9')          # still being typed on "Salir"
            d.click_button(INSUMO2, 'Salir')
            d.wait_gone(INSUMO2)
            d.wait_window(title=SHEET)
            # The focus is back in the insumo 2 column, on the student that had it last.
            d.type_text(SHEET, '6.5')
            d.key(SHEET, 'Tab')
            d.wait_cells(SHEET, {(2, 2): '6.50'})
            d.key(SHEET, 'Escape')                         # no recomputation
            d.wait_gone(SHEET)
            d.wait_window(title=CAPTION)

            after, _, _ = read(folder)
            expect = [
                {'ai2': '8.00', 'ai3': '8.00', 'nota112': '7.67', 'nota11': '0.00'},
                {'ai1': '0.00', 'nota112': '9.00', 'nota11': '0.00'},
                # (8 - 2 + 9) / 2 = 7.50, then 6.50 typed in the partial grade sheet, whose
                # rule gives 0 without an insumo 1 average.
                {'ai1': '8.00', 'ai2': '-2.00', 'ai3': '9.00', 'nota112': '6.50', 'nota11': '0.00'},
                {'nota112': '4.00', 'nota11': '5.00'},
            ]
            for i, (b, a) in enumerate(zip(before, after)):
                for f, v in expect[i].items():
                    self.assertEqual(text(a, f), v, (i, f))
                for f in b:
                    if f not in expect[i] and not f.startswith('ra'):
                        self.assertEqual(a[f], b[f], (i, f))
            self.assertTrue(os.path.exists(os.path.join(folder, DETAILS)))

            # Opened again, the sheet shows the saved details, the date in the short form.
            d.press(CAPTION, 'Ingreso de Notas')
            d.wait_window(title=SHEET)
            d.press(SHEET, 'Insumo 2')
            d.wait_window(title=INSUMO2)
            boxes = d.boxes(INSUMO2)
            self.assertEqual(boxes['Detalle 1.'], 'Prueba escrita')
            self.assertEqual(boxes['Fecha 1.'], '15/3/24')
            self.assertEqual(boxes['Fecha 2.'], '')
            self.assertEqual(d.grid(INSUMO2)['rows'][0][AVERAGE], '7.67')
            d.key(INSUMO2, 'Escape')
            d.wait_gone(INSUMO2)


if __name__ == '__main__':
    unittest.main()
