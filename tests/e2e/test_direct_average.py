#!/usr/bin/env python3
"""The direct-average form driven as a teacher drives it: "Ingreso Promedio" on an assignment,
partial grades, behaviour letters and absences typed with the keyboard, the form closed by Esc,
and the class grade table read back with python3-dbfread."""

import os
import sys
import unittest
from decimal import Decimal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

fixtures = harness.fixtures
import dbfread  # noqa: E402

CAPTION = 'Unidad Educativa Fiscal "Río Amazonas" - 2023-2024  1er. Quimestre  1er. Parcial'
FORM = 'Notas 1er. Quimestre  1er. Parcial'  # the form's accessible name
TABLE = '01MAT01A.dbf'
HEADERS = ['Apellidos / Nombres', 'Prom. Nota', 'Com porta.', 'Falta Injus', 'Falta Just', '']
GRADE, LETTER, UNJUST, JUST = 1, 2, 3, 4


def read(folder):
    t = dbfread.DBF(os.path.join(folder, TABLE), raw=True, ignore_missing_memofile=True)
    return [{k.lower(): v for k, v in r.items()} for r in t]


def text(rec, field):
    return rec[field].decode('cp1252').strip()


class DirectAverageEndToEnd(unittest.TestCase):

    def test_typed_values_are_stored_and_grades_above_ten_become_zero_on_esc(self):
        folder = harness.new_folder('direct')

        def grades(i, rnd):
            if i == 1:  # above 10 from before: 0 when the form closes, nothing typed
                return {'nota11': Decimal('12.50'), 'disc11': 'C'}
            if i == 3:  # fields the form does not bound
                return {'nota111': Decimal('11.00'), 'nota12': Decimal('11.00'), 'nota11': Decimal('6.50')}
            return {}

        fixtures.write_teacher_folder(folder, students_per_class=4, grades=grades, icons=True)
        before = read(folder)
        with harness.Desktop() as d:
            d.start(folder)
            d.wait_window(title=CAPTION)
            d.press(CAPTION, 'Ingreso Promedio')
            d.wait_window(title=FORM)
            g = d.grid(FORM)
            self.assertEqual(g['headers'], HEADERS)
            self.assertEqual([r[-1] for r in g['rows']], ['1', '2', '3', '4'])
            self.assertEqual(g['rows'][1][GRADE], '12.50')
            self.assertTrue(d.button(FORM, ' Imprimir')['enabled'])
            self.assertIn('1er. Parcial', d.labels(FORM))

            d.type_cell(FORM, 0, GRADE, '8,5')
            d.type_cell(FORM, 0, LETTER, 'b')
            d.type_cell(FORM, 0, UNJUST, '2')
            d.type_cell(FORM, 2, GRADE, '10.01')
            d.type_cell(FORM, 2, LETTER, 'f')
            d.type_cell(FORM, 3, JUST, '1')
            # Until the form closes a grade above 10 stays as typed.
            d.wait_cells(FORM, {(0, GRADE): '8.50', (0, LETTER): 'B', (0, UNJUST): '2',
                                (2, GRADE): '10.01', (2, LETTER): '', (3, JUST): '1'})
            d.key(FORM, 'Escape')
            d.wait_gone(FORM)
            d.wait_window(title=CAPTION)

            after = read(folder)
            expect = {
                0: {'nota11': '8.50', 'disc11': 'B', 'f11in': '2'},
                1: {'nota11': '0.00'},
                2: {'nota11': '0.00', 'disc11': ''},
                3: {'f11ju': '1'},
            }
            self.assertEqual(len(after), len(before))
            for i, (b, a) in enumerate(zip(before, after)):
                for f, v in expect[i].items():
                    self.assertEqual(text(a, f), v, (i, f))
                for f in b:  # every other stored byte as the secretary's program wrote it
                    if f not in expect[i]:
                        self.assertEqual(a[f], b[f], (i, f))

            # The class was left open for the panel; the button opens it again.
            d.press(CAPTION, 'Ingreso Promedio')
            d.wait_window(title=FORM)
            self.assertEqual(d.grid(FORM)['rows'][0][GRADE], '8.50')
            d.close_window(FORM)
            d.wait_gone(FORM)
            d.wait_window(title=CAPTION)


if __name__ == '__main__':
    unittest.main()
