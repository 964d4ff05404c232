#!/usr/bin/env python3
"""The partial grade sheet driven as a teacher drives it: open a class through the panel, type
insumo averages, reinforcement grades, behaviour components and absences with the keyboard,
leave the cells, close the sheet, and read the class grade table back with python3-dbfread."""

import json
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

    def click_button(self, window, caption):
        """Clicks a button with the mouse, so the click follows the keys already typed."""
        out = subprocess.run([harness.PYTHON, '-c', BUTTON_CENTRE, window, caption], env=self.env,
                             capture_output=True, text=True, timeout=harness.TIMEOUT)
        if out.returncode != 0:
            raise harness.Failure('no button %r in %r: %s' % (caption, window, out.stderr))
        x, y = json.loads(out.stdout)
        self.click(x, y)


# The centre of a button on the screen, from an accessibility client of its own process.
BUTTON_CENTRE = r"""
import json, sys, pyatspi
title, caption = sys.argv[1], sys.argv[2]

def find(acc, depth=0):
    for i in range(acc.childCount if depth < 40 else 0):
        c = acc.getChildAtIndex(i)
        if c is None:
            continue
        if c.getRole() == pyatspi.ROLE_PUSH_BUTTON and c.name == caption:
            return c
        if c.getRole() != pyatspi.ROLE_TABLE:
            found = find(c, depth + 1)
            if found is not None:
                return found
    return None

desk = pyatspi.Registry.getDesktop(0)
for i in range(desk.childCount):
    app = desk.getChildAtIndex(i)
    if app is None or app.name != 'talvero':
        continue
    for j in range(app.childCount):
        w = app.getChildAtIndex(j)
        b = find(w) if w is not None and w.name == title else None
        if b is not None:
            e = b.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            print(json.dumps([e.x + e.width // 2, e.y + e.height // 2]))
            sys.exit(0)
sys.exit(1)
"""


def read(folder):
    """The records as stored bytes per field (the deleted ones last: only the last student is
    deleted here), the field definitions and the number of deleted records."""
    t = dbfread.DBF(os.path.join(folder, TABLE), raw=True, ignore_missing_memofile=True)
    live = [{k.lower(): v for k, v in r.items()} for r in t]
    dead = [{k.lower(): v for k, v in r.items()} for r in t.deleted]
    return live + dead, [(f.name.lower(), f.type, f.length, f.decimal_count) for f in t.fields], len(dead)


def text(rec, field):
    return rec[field].decode('cp1252').strip()


def open_sheet(d, folder):
    d.start(folder)
    d.wait_window(title=CAPTION)
    d.press(CAPTION, 'Ingreso de Notas')
    d.wait_window(title=SHEET)


class PartialSheetEndToEnd(unittest.TestCase):

    def test_typed_grades_are_stored_and_computed(self):
        folder = harness.new_folder('sheet')

        def grades(i, rnd):
            if i == 0:  # fields of other slots and partials, which the sheet leaves alone
                return {'ta1': Decimal('9.50'), 'nota121': Decimal('5.00'), 'd121': 'C'}
            if i == 4:  # marked deleted, with a stale partial grade that " Salir" recomputes
                return {'nota111': Decimal('8.00'), 'nota112': Decimal('7.00'),
                        'nota11': Decimal('1.00'), '_deleted': True}
            return {}

        fixtures.write_teacher_folder(folder, school={'it_comp': 'SI'}, ra_groups=(),
                                      students_per_class=5, grades=grades, icons=True)
        before, before_fields, before_deleted = read(folder)
        self.assertEqual(before_deleted, 1)
        with SheetDesktop() as d:
            open_sheet(d, folder)
            g = d.grid(SHEET)
            self.assertEqual(g['headers'], HEADERS)
            self.assertEqual(len(g['rows']), 5)  # the deleted record too
            self.assertEqual([r[-1] for r in g['rows']], ['1', '2', '3', '4', '5'])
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
            d.wait_cells(SHEET, {(0, 7): '8.87', (0, COMP1): 'B', (0, LETTER): 'B', (0, UNJUST): '3',
                                 (1, REF1): '7.10', (1, 7): '7.83', (2, INS1): '', (2, INS2): '9.00',
                                 (3, INS1): '7.00', (4, 7): '1.00'})
            d.type_open(SHEET, 3, INS2, '8')      # still being typed when " Salir" is clicked
            d.click_button(SHEET, ' Salir')
            d.wait_gone(SHEET)
            d.wait_window(title=CAPTION)

        after, fields, deleted = read(folder)
        self.assertEqual(deleted, 1)
        self.assertEqual(len(after), len(before))
        # The reinforcement fields are added (numeric, 5 wide, 2 decimals), 0 in every record;
        # the table's own fields keep their definitions and order.
        ra = ['ra%d%d' % (k, n) for k in (1, 2, 3) for n in range(1, 5)]
        self.assertEqual([f for f in fields if f[0] not in ra], before_fields)
        self.assertEqual(sorted(f for f in fields if f[0] in ra), sorted((f, 'N', 5, 2) for f in ra))
        for r in after:
            for f in ra:
                self.assertEqual(Decimal(text(r, f) or 'NaN'), 0, f)
        expect = {
            0: {'nota111': '8.50', 'nota112': '9.25', 'nota11': '8.87', 'd111': 'B', 'd112': 'A',
                'disc11': 'B', 'f11in': '3'},
            1: {'nota111': '6.25', 'nota112': '9.00', 'nota114': '7.10', 'nota11': '7.83'},
            2: {'nota111': '0.00', 'nota112': '9.00', 'nota11': '0.00'},
            3: {'nota111': '7.00', 'nota112': '8.00', 'nota11': '7.50'},
            4: {'nota11': '7.50'},
        }
        for i, (b, a) in enumerate(zip(before, after)):
            for f, v in expect[i].items():
                self.assertEqual(text(a, f), v, (i, f))
            # Every other stored byte of the record is as the secretary's program wrote it.
            for f in b:
                if f not in expect[i]:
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
            d.wait_window(title=CAPTION)
            rows, _, _ = read(folder)
            self.assertEqual(text(rows[0], 'nota112'), '7.00')
            # Moving to insumo 2 left the cell the sheet opened on (8.00 and 9.00); Esc ran no
            # rule for the 7 typed, and nobody else was recomputed.
            self.assertEqual(text(rows[0], 'nota11'), '8.50')
            self.assertEqual(text(rows[1], 'nota11'), '2.00')

            d.press(CAPTION, 'Ingreso de Notas')
            d.wait_window(title=SHEET)
            d.type_open(SHEET, 1, INS1, '10')
            d.close_window(SHEET)
            d.wait_gone(SHEET)
            d.wait_window(title=CAPTION)
        rows, _, _ = read(folder)
        self.assertEqual(text(rows[0], 'nota11'), '7.50')  # the cell the sheet opened on, left
        self.assertEqual(text(rows[1], 'nota111'), '10.00')
        self.assertEqual(text(rows[1], 'nota11'), '2.00')
        self.assertEqual(text(rows[2], 'nota11'), '2.00')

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
            self.assertEqual(box['text'].split('\n'),
                             ['No existe este paralelo', 'Acudir a Secretaría', 'esta mal cargada su memoria'])
            self.assertEqual(box['buttons'], ['Aceptar'])
            d.press(box['title'], 'Aceptar')
            d.wait_gone(box['title'])
            d.select_row(CAPTION, 1)
            d.press(CAPTION, 'Ingreso de Notas')
            box = d.wait_message()
            self.assertEqual(box['title'], 'Orvane B.')
            self.assertEqual(box['text'], 'Nomina en blanco mal cargado el paralelo')
            self.assertEqual(box['buttons'], ['Aceptar'])
            d.press(box['title'], 'Aceptar')
            d.wait_gone(box['title'])
            self.assertNotIn(SHEET, d.windows())
        changes = harness.changed(before, harness.snapshot(folder))
        self.assertNotIn(names[1] + '.dbf', changes['changed'])
        self.assertEqual(changes['removed'], [])


if __name__ == '__main__':
    unittest.main()
