#!/usr/bin/env python3
"""The term exam sheets driven as a teacher drives them: an assignment of partial 4 in each
term opened from the panel, exam grades typed with the keyboard, the stored term grades and
year closing read back with python3-dbfread, and both workbooks of the second term's sheet
reaching the spreadsheet opener, read back with openpyxl."""

import os
import sys
import unittest
from decimal import Decimal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from test_registers_export import use_opener, wait_opened, write_opener  # noqa: E402

fixtures = harness.fixtures
import dbfread  # noqa: E402
import openpyxl  # noqa: E402

TERM1_HEADERS = ['Apellidos', 'No.', 'Parcial  1', 'Parcial  2', 'Parcial  3', 'Suman',
                 'Promedio Parcial', '80%', 'Exam.', '20%', 'Prom. Quim.', 'Cuali tativa']
TERM2_HEADERS = ['Estudiante', 'No.', '1er Quim', 'Parcial  1', 'Parcial  2', 'Parcial  3',
                 'Suman', 'Promedio Parcial', '80%', 'Exam', '20%', '2do Quim', 'Prom Final',
                 'Promovido']
EXAM1, TERM1 = 8, 10
EXAM2, FINAL, PROMOTED = 9, 12, 13


def grades(i, rnd):
    partials = [('8.00', '7.50', '9.00'), ('9.00', '9.00', '9.00'), ('6.00', '6.00', '6.00')][i]
    r = {}
    for t in (1, 2):
        for p in range(3):
            r['nota%d%d' % (t, p + 1)] = Decimal(partials[p] if t == 1 else '6.00' if i == 2 else '9.50')
    r['nota2ex'] = Decimal('10.50')  # above the ceiling: 0 as soon as its cell takes the focus
    return r


def read(folder, table):
    t = dbfread.DBF(os.path.join(folder, table), raw=True, ignore_missing_memofile=True)
    return [{k.lower(): v.decode('cp1252') for k, v in r.items()} for r in t]


class ExamSheetsEndToEnd(unittest.TestCase):

    def test_both_terms_from_the_panel(self):
        folder = harness.new_folder('exams')
        a = lambda tr: fixtures.assignment('01', 'MAT01', 'Matemática', 'A', 'B1',
                                           'Educación General Básica', 'Lcdo. Ramón Núñez Peña',
                                           '0042', tr, 4)
        names = fixtures.write_teacher_folder(folder, assignments=[a(2), a(1)], students_per_class=3,
                                              grades=grades, icons=True)
        table = names[0] + '.dbf'
        base = harness.new_folder('opener')
        script = write_opener(base)
        with harness.Desktop() as d:
            use_opener(d, script, base)
            d.start(folder)
            panel = d.wait_window(contains=' - 2023-2024')

            # The first term's exam, from the second row of the panel.
            d.select_row(panel, 1)
            d.press(panel, 'Ingreso de Notas')
            d.wait_window(title='nota_e1')
            g = d.grid('nota_e1')
            self.assertEqual(g['headers'], TERM1_HEADERS)
            self.assertEqual(g['rows'][0][5:8], ['24.50', '8.16', '6.528'])
            d.type_cell('nota_e1', 0, EXAM1, '9,25')
            d.type_cell('nota_e1', 1, EXAM1, '10.5')  # above the ceiling
            d.type_cell('nota_e1', 2, 0, '7')         # the name cell hands the typing to the exam cell
            # The last cell typed is still the current one: its term grade waits for the leave.
            d.wait_cells('nota_e1', {(0, TERM1): '8.37', (0, 9): '1.850', (1, EXAM1): '',
                                          (1, TERM1): '', (2, EXAM1): '7.00', (2, TERM1): ''})
            d.press('nota_e1', 'Salir')  # leaves it first
            d.wait_gone('nota_e1')
            rows = read(folder, table)
            self.assertEqual([r['nota1ex'].strip() for r in rows], ['9.25', '0.00', '7.00'])
            self.assertEqual([r['nota1'].strip() for r in rows], ['8.37', '0.00', '6.20'])
            self.assertEqual([r['suple_n'] for r in rows], [' ', ' ', ' '])

            # The second term's exam, through "Ingreso Promedio".
            d.select_row(panel, 0)
            d.press(panel, 'Ingreso Promedio')
            d.wait_window(title='nota_e2')
            g = d.grid('nota_e2')
            self.assertEqual(g['headers'], TERM2_HEADERS)
            self.assertEqual(g['rows'][0][EXAM2], '')  # 10.50 capped when the sheet gave it the focus
            d.type_cell('nota_e2', 2, EXAM2, '9')
            d.type_cell('nota_e2', 1, EXAM2, '9')
            d.wait_cells('nota_e2', {(1, FINAL): '', (1, PROMOTED): 'NO',
                                          (2, FINAL): '6.40', (2, PROMOTED): 'Supletorio'})
            d.press('nota_e2', 'Solo menores a 7')
            # The first student's exam still being typed when the workbook button is pressed:
            # the press leaves the cell, and so stores its term grade, before the filter reads it.
            d.select_row('nota_e2', 0, EXAM2)
            for k in ('F2', 'ctrl+a'):
                d.xdotool('key', '--clearmodifiers', k)
            d.xdotool('type', '--delay', '20', '9')
            d.press('nota_e2', 'Envia informe Excel')
            book = openpyxl.load_workbook(wait_opened(base, 1)).worksheets[0]
            d.wait_cells('nota_e2', {(0, 11): '9.40', (0, FINAL): '8.88', (0, PROMOTED): 'SI'})
            rows = read(folder, table)
            self.assertEqual([r['nota2'].strip() for r in rows], ['9.40', '9.40', '6.60'])
            self.assertEqual([r['pro_not'].strip() for r in rows], ['8.88', '0.00', '6.40'])
            self.assertEqual([r['suple_n'] for r in rows], [' ', '*', 'S'])
            # Only the third student's stored term grade is below 7.
            listed = [book.cell(r, 1).value for r in range(5, 8)]
            self.assertEqual(listed[0].strip(), rows[2]['apellid'].strip() + ' ' + rows[2]['nombres'].strip())
            self.assertIsNone(listed[1])
            self.assertEqual([book.cell(5, c).value for c in range(2, 10)], [6, 6, 6, 6, 4.8, 9, 1.8, 6.6])
            self.assertEqual(book.cell(7, 1).value.strip(), 'Docente: Lcdo. Ramón Núñez Peña')
            d.press('nota_e2', 'Excel 1Q 2Q Final')
            book = openpyxl.load_workbook(wait_opened(base, 2)).worksheets[0]
            self.assertEqual([[book.cell(r, c).value for c in range(2, 5)] + [book.cell(r, 6).value]
                              for r in range(5, 8)],
                             [[8.37, 9.4, 8.88, 'SI'], [0, 9.4, 0, 'NO'], [6.2, 6.6, 6.4, 'Supletorio']])
            d.key('nota_e2', 'Escape')
            d.wait_gone('nota_e2')
            d.wait_window(title=panel)

        after = read(folder, table)
        self.assertEqual([r['nota2ex'].strip() for r in after], ['9.00', '9.00', '9.00'])
        self.assertEqual([r['pro_not'].strip() for r in after], ['8.88', '0.00', '6.40'])


if __name__ == '__main__':
    unittest.main()
