#!/usr/bin/env python3
"""The partial grade sheet driven as a teacher drives it: open a class through the panel, type
insumo averages, reinforcement grades, behaviour components and absences with the keyboard,
leave the cells, close the sheet, and read the class grade table back with python3-dbfread."""

import os
import subprocess
import sys
import time
import unittest
from decimal import Decimal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

fixtures = harness.fixtures
import dbfread  # noqa: E402

SCHOOL = 'Unidad Educativa Fiscal "Río Amazonas"'
TRI = '1er. Quimestre  1er. Parcial'
CAPTION = SCHOOL + ' - 2023-2024  ' + TRI    # panel and sheet alike
SHEET = 'Notas 1er. Quimestre  1er. Parcial'  # the sheet's accessible name
TABLE = '01MAT01A.dbf'
HEADERS = ['Apellidos / Nombres', '1', '2', '', '1', '2', '', 'Prom.', '', 'Ambiente físico',
           'Relaciones interpers.', 'Comp.', 'Injus tificada', 'Justi ficada', '']
INS1, INS2, REF1, REF2, COMP1, COMP2, LETTER, UNJUST = 1, 2, 4, 5, 9, 10, 11, 12


class SheetDesktop(harness.Desktop):
    """The panel and the sheet share one caption: X lookups of either name take the newest
    visible window with that caption (the sheet while it is open)."""

    def window_id(self, title, timeout=harness.TIMEOUT):
        want = CAPTION if title in (SHEET, CAPTION) else title
        deadline = time.time() + timeout
        while True:
            ids = subprocess.run(['xdotool', 'search', '--onlyvisible', '--name', '.'],
                                 env=self.env, capture_output=True, text=True).stdout.split()
            match = [int(w) for w in ids
                     if subprocess.run(['xdotool', 'getwindowname', w], env=self.env,
                                       capture_output=True, text=True).stdout.rstrip('\n') == want]
            if match:
                return max(match)
            if time.time() > deadline:
                raise harness.Failure('no X window titled %r' % want)
            time.sleep(0.1)

    def type_open(self, window, row, col, text):
        """Types into a cell and leaves the edit open (no Tab)."""
        self.select_row(window, row, col)
        for k in ('F2', 'ctrl+a'):
            self.xdotool('key', '--clearmodifiers', k)
        self.xdotool('type', '--delay', '20', text)
        time.sleep(0.15)


def read(folder):
    t = dbfread.DBF(os.path.join(folder, TABLE), raw=True, ignore_missing_memofile=True)
    return [{k.lower(): v.decode('cp1252') for k, v in r.items()} for r in t], \
        [f.name.lower() for f in t.fields]


def num(rec, field):
    s = rec[field].strip()
    return Decimal(s) if s else Decimal(0)


def open_sheet(d, folder):
    d.start(folder)
    d.wait_window(title=CAPTION)
    d.press(CAPTION, 'Ingreso de Notas')
    d.wait_window(title=SHEET)


class PartialSheetEndToEnd(unittest.TestCase):

    def test_typed_grades_are_stored_and_computed(self):
        folder = harness.new_folder('sheet')

        def grades(i, rnd):
            # Student 4 holds a stale partial grade that " Salir" recomputes.
            return {'nota111': Decimal('8.00'), 'nota112': Decimal('7.00'),
                    'nota11': Decimal('1.00')} if i == 4 else {}

        fixtures.write_teacher_folder(folder, school={'it_comp': 'SI'}, ra_groups=(),
                                      students_per_class=5, grades=grades, icons=True)
        before, _ = read(folder)
        with SheetDesktop() as d:
            open_sheet(d, folder)
            g = d.grid(SHEET)
            self.assertEqual(g['headers'], HEADERS)
            self.assertEqual(len(g['rows']), 5)
            self.assertEqual(g['rows'][0][-1], '1')
            self.assertFalse(d.button(SHEET, 'Insumo 3')['enabled'])
            self.assertTrue(d.button(SHEET, 'Registro 6 casillas')['enabled'])

            d.type_cell(SHEET, 0, INS1, '8.5')
            d.type_cell(SHEET, 0, INS2, '9,25')
            d.type_cell(SHEET, 0, COMP1, 'b')
            d.type_cell(SHEET, 0, COMP2, 'a')
            d.type_cell(SHEET, 0, UNJUST, '3')
            d.type_cell(SHEET, 1, INS1, '6.25')
            d.type_cell(SHEET, 1, INS2, '9')
            d.type_cell(SHEET, 1, REF1, '7.10')
            d.type_cell(SHEET, 2, INS1, '10.01')  # above the ceiling: 0 when left
            d.type_cell(SHEET, 2, INS2, '9')
            d.type_cell(SHEET, 3, INS1, '7')
            d.type_open(SHEET, 3, INS2, '8')      # still being typed when " Salir" is pressed
            shown = d.grid(SHEET)['rows']
            self.assertEqual(shown[0][7], '8.87')
            self.assertEqual(shown[0][11], 'B')
            self.assertEqual(shown[1][7], '7.83')
            self.assertEqual(shown[2][INS1], '')
            d.press(SHEET, ' Salir')
            d.wait_gone(SHEET)
            d.wait_window(title=CAPTION)

        after, fields = read(folder)
        for f in ['ra%d%d' % (k, n) for k in (1, 2, 3) for n in range(1, 5)]:
            self.assertIn(f, fields)
            self.assertTrue(all(num(r, f) == 0 for r in after), f)
        expect = {
            0: {'nota111': '8.50', 'nota112': '9.25', 'nota11': '8.87', 'd111': 'B', 'd112': 'A',
                'disc11': 'B', 'f11in': '3'},
            1: {'nota111': '6.25', 'nota112': '9.00', 'nota114': '7.10', 'nota11': '7.83'},
            2: {'nota111': '0.00', 'nota112': '9.00', 'nota11': '0.00'},
            3: {'nota111': '7.00', 'nota112': '8.00', 'nota11': '7.50'},
            4: {'nota11': '7.50'},
        }
        for i, fields_ in expect.items():
            for f, v in fields_.items():
                self.assertEqual(after[i][f].strip(), v, (i, f))
        # Nothing else of the records changed.
        touched = {f for e in expect.values() for f in e}
        for i, (b, a) in enumerate(zip(before, after)):
            for f in b:
                if f not in touched:
                    self.assertEqual(a[f], b[f], (i, f))

    def test_esc_and_the_close_box_keep_the_typed_value_without_recomputing(self):
        folder = harness.new_folder('sheet-esc')

        def grades(i, rnd):
            return {'nota111': Decimal('8.00'), 'nota112': Decimal('9.00'),
                    'nota11': Decimal('2.00')}

        fixtures.write_teacher_folder(folder, students_per_class=3, grades=grades)
        with SheetDesktop() as d:
            open_sheet(d, folder)  # no pictures in this folder: the sheet opens all the same
            d.type_open(SHEET, 0, INS2, '7')
            d.key(SHEET, 'Escape')
            d.wait_gone(SHEET)
            rows, _ = read(folder)
            self.assertEqual(rows[0]['nota112'].strip(), '7.00')
            self.assertEqual(rows[0]['nota11'].strip(), '7.50')  # its cell's rule ran once
            self.assertEqual(rows[1]['nota11'].strip(), '2.00')  # nobody else recomputed

            d.press(CAPTION, 'Ingreso de Notas')
            d.wait_window(title=SHEET)
            d.type_open(SHEET, 1, INS1, '10')
            d.close_window(SHEET)
            d.wait_gone(SHEET)
        rows, _ = read(folder)
        self.assertEqual(rows[1]['nota111'].strip(), '10.00')
        self.assertEqual(rows[1]['nota11'].strip(), '9.50')
        self.assertEqual(rows[2]['nota11'].strip(), '2.00')

    def test_missing_and_empty_class_tables_are_refused(self):
        folder = harness.new_folder('sheet-refused')
        names = fixtures.write_teacher_folder(folder, students_per_class=2)
        os.remove(os.path.join(folder, names[0] + '.dbf'))
        fixtures.write_dbf(os.path.join(folder, names[1] + '.dbf'), fixtures.class_fields(), [])
        before = harness.snapshot(folder)
        with SheetDesktop() as d:
            d.start(folder)
            d.wait_window(title=CAPTION)
            d.press(CAPTION, 'Ingreso de Notas')
            box = d.wait_message()
            self.assertEqual(box['title'], 'Orvane B.')
            for line in ('No existe este paralelo', 'Acudir a Secretaría', 'esta mal cargada su memoria'):
                self.assertIn(line, box['text'])
            d.press(box['title'], 'Aceptar')
            d.wait_gone(box['title'])
            d.select_row(CAPTION, 1)
            d.press(CAPTION, 'Ingreso de Notas')
            box = d.wait_message()
            self.assertIn('Nomina en blanco mal cargado el paralelo', box['text'])
            d.press(box['title'], 'Aceptar')
            d.wait_gone(box['title'])
            self.assertNotIn(SHEET, d.windows())
        changes = harness.changed(before, harness.snapshot(folder))
        self.assertNotIn(names[1] + '.dbf', changes['changed'])
        self.assertEqual(changes['removed'], [])


if __name__ == '__main__':
    unittest.main()
