#!/usr/bin/env python3
"""The spreadsheet exports of a partial grade sheet, run from the real program: the
workbook reaches the opener of the system settings (a script that copies it) and is read
back with openpyxl."""

import os
import stat
import sys
import time
import unittest
import zipfile
from decimal import Decimal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

fixtures = harness.fixtures
import openpyxl  # noqa: E402

OPENER = """#!/bin/sh
out="$2/opened"
n=$(ls "$out" | grep -c '\\.xlsx$')
n=$((n + 1))
cp "$1" "$out/.part" && mv "$out/.part" "$out/$n.xlsx"
echo "$1" >> "$2/paths.txt"
"""


def write_opener(base):
    os.makedirs(os.path.join(base, 'opened'), exist_ok=True)
    script = os.path.join(base, 'opener.sh')
    with open(script, 'w') as f:
        f.write(OPENER)
    os.chmod(script, 0o700)
    return script


def use_opener(d, script, base):
    """Names the copying opener in the desktop's system settings file."""
    conf = os.path.join(d.home, '.config', 'talvero')
    os.makedirs(conf, exist_ok=True)
    with open(os.path.join(conf, 'talvero.ini'), 'w') as f:
        f.write('[spreadsheet]\nopener=%s, %%f, %s\n' % (script, base))


def wait_opened(base, n, timeout=20):
    path = os.path.join(base, 'opened', '%d.xlsx' % n)
    deadline = time.time() + timeout
    while time.time() < deadline:
        if os.path.exists(path):
            return path
        time.sleep(0.1)
    raise harness.Failure('workbook %d was not handed to the opener' % n)


def grades(i, rnd):
    r = {}
    for k, prefix in ((1, 'ta'), (2, 'ai')):
        for n in range(1, 16):
            r['%s%d' % (prefix, n)] = Decimal(500 + 37 * i + 11 * n + k) / 100
    r['nota111'] = Decimal('7.50') + i
    r['nota112'] = Decimal('8.00')
    r['nota114'] = Decimal('8.00')
    r['disc11'] = 'AB'[i % 2]
    return r


class RegisterExports(unittest.TestCase):
    def test_fifteen_slot_register_and_summary_from_the_sheet(self):
        folder = harness.new_folder('registers')
        names = fixtures.write_teacher_folder(folder, students_per_class=3, grades=grades)
        table = os.path.join(folder, names[0] + '.dbf')
        base = harness.new_folder('opener')
        script = write_opener(base)
        before = harness.snapshot(folder)
        with harness.Desktop() as d:
            use_opener(d, script, base)
            d.start(folder)
            panel = d.wait_window(contains=' - 2023-2024')
            d.press(panel, 'Ingreso de Notas')
            sheet = d.wait_window(title='Notas 1er. Quimestre  1er. Parcial')

            # A value typed into the first student's insumo-1 cell and not yet confirmed
            # is stored before the register reads the table.
            headers = d.grid(sheet)['headers']
            col = next(i for i, h in enumerate(headers) if h.strip().startswith('1'))
            d.select_row(sheet, 0, col)
            d.xdotool('key', '--clearmodifiers', 'F2')
            d.xdotool('key', '--clearmodifiers', 'ctrl+a')
            d.xdotool('type', '--delay', '20', '9.5')
            time.sleep(0.2)
            d.press(sheet, 'Registro 15 casillas')
            register = wait_opened(base, 1)
            deadline = time.time() + harness.TIMEOUT
            while d.status() != 'Listo':
                if time.time() > deadline:
                    raise harness.Failure('status: %r' % d.status())
                time.sleep(0.1)
            d.press(sheet, 'Informe Excel')
            summary = wait_opened(base, 2)

            with open(os.path.join(base, 'paths.txt')) as f:
                handed = [line.strip() for line in f if line.strip()]
            for path in handed:
                self.assertFalse(path.startswith(folder), path)
                self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o600)
                self.assertEqual(stat.S_IMODE(os.stat(os.path.dirname(path)).st_mode), 0o700)

        added = harness.changed(before, harness.snapshot(folder))['added']
        self.assertEqual([a for a in added if a.lower().endswith('.xlsx')], [])

        wb = openpyxl.load_workbook(register, data_only=True)
        ws = wb.worksheets[0]
        self.assertEqual(ws['A2'].value, 'NÓMIMA PARA REGISTRO DE EVALUACIONES')
        self.assertEqual(ws['R4'].value, '1er. Quimestre  1er. Parcial')
        students = fixtures.students(3, seed=1)
        for i, (ape, nom) in enumerate(students):
            row = 8 + i
            self.assertEqual(ws['A%d' % row].value, '%s %s' % (ape.strip(), nom.strip()))
            self.assertAlmostEqual(ws['P%d' % row].value, (500 + 37 * i + 11 * 15 + 1) / 100)
            self.assertAlmostEqual(ws['AF%d' % row].value, (500 + 37 * i + 11 * 15 + 2) / 100)
        self.assertAlmostEqual(ws['Q8'].value, 9.5)
        self.assertAlmostEqual(ws['Q11'].value, (9.5 + 8.5 + 9.5) / 3)
        self.assertEqual(ws['AH8'].value, 8)
        with zipfile.ZipFile(register) as z:
            self.assertIn(b'$A$1:$AM$16', z.read('xl/workbook.xml'))
        self.assertEqual(ws.page_setup.scale, 48)

        ws = openpyxl.load_workbook(summary).worksheets[0]
        self.assertEqual(ws['H4'].value, '1er.P.')
        self.assertAlmostEqual(ws['B5'].value, 9.5)
        self.assertEqual(ws['A9'].value.rstrip(), 'Docente: Lcdo. Ramón Núñez Peña')

    def test_without_an_opener_the_missing_software_box(self):
        self.check_missing_software('/nonexistent/spreadsheet', 'Informe Excel')

    def test_an_opener_that_fails_at_once_is_the_missing_software_box(self):
        # As the desktop's handler does when no program opens workbooks.
        base = harness.new_folder('failing-opener')
        script = os.path.join(base, 'opener.sh')
        with open(script, 'w') as f:
            f.write('#!/bin/sh\necho "no application" >&2\nexit 3\n')
        os.chmod(script, 0o700)
        status = self.check_missing_software(script, 'Registro 15 casillas')
        self.assertNotEqual(status, 'Listo')

    def check_missing_software(self, opener, button):
        """Presses the button with this opener; the status text left after the box."""
        folder = harness.new_folder('registers-missing')
        fixtures.write_teacher_folder(folder, students_per_class=2)
        before = harness.snapshot(folder)
        with harness.Desktop() as d:
            conf = os.path.join(d.home, '.config', 'talvero')
            os.makedirs(conf, exist_ok=True)
            with open(os.path.join(conf, 'talvero.ini'), 'w') as f:
                f.write('[spreadsheet]\nopener=%s, %%f\n' % opener)
            d.start(folder)
            panel = d.wait_window(contains=' - 2023-2024')
            d.press(panel, 'Ingreso de Notas')
            sheet = d.wait_window(title='Notas 1er. Quimestre  1er. Parcial')
            d.press(sheet, button)
            m = d.wait_message()
            self.assertEqual(m['title'], 'Falta de Software')
            self.assertIn('Aparentemente no tiene EXCEL instalado en este equipo.', m['text'])
            self.assertIn('No será posible volcar esta consulta hacia EXCEL.', m['text'])
            self.assertEqual(len(m['buttons']), 1)
            d.press(m['title'], m['buttons'][0])
            d.wait_gone(m['title'])
            status = d.status()
            cache = os.path.join(d.home, '.cache', 'talvero', 'libros')
            self.assertEqual(os.listdir(cache) if os.path.isdir(cache) else [], [])
        added = harness.changed(before, harness.snapshot(folder))['added']
        self.assertEqual([a for a in added if a.lower().endswith('.xlsx')], [])
        return status


if __name__ == '__main__':
    unittest.main()
