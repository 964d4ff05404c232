#!/usr/bin/env python3
"""The program's one optional argument: `--form cal_comp` runs the behaviour help form in place
of the teacher panel and the program ends when it closes; an unknown form name is refused on
standard error with exit status 2 before anything is opened; without a display, a Spanish line
on standard error and exit status 1."""

import collections
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

fixtures = harness.fixtures

PANEL = 'Unidad Educativa Fiscal "Río Amazonas" - 2023-2024  1er. Quimestre  1er. Parcial'
HELP = 'Calcular Comportamiento'
TEXTS = (['Calcular Comportamiento', 'Comportamiento de Quimestre = 3er Parcial',
          'Comportamiento al Quimestre puede estar fijado por la junta',
          ' A = 10', ' B = 9 hasta 9.99', ' C = 8 hasta 8.99', ' D = 7 hasta 7.99', ' E = 6 hasta 6.99',
          'Promedio sin aproximaciones ni redondeos', 'Ejemplo:']
         + ['Materia %d' % n for n in range(1, 11)] + ['A = 10'] * 9 + ['B = 09']
         + ['suman = 99', '99 / 10 = 9.9', '9.9 equivale a B'])


class NamedFormsEndToEnd(unittest.TestCase):

    def test_cal_comp_runs_in_place_of_the_panel_and_changes_nothing(self):
        folder = harness.new_folder('cal-comp')
        fixtures.write_teacher_folder(folder, icons=True)
        before = harness.snapshot(folder)
        with harness.Desktop() as d:
            d.start(folder, args=['--form', 'cal_comp'])
            d.wait_window(title=HELP)
            self.assertNotIn(PANEL, d.windows())
            labels = [t for t in d.labels(HELP) if t]
            self.assertEqual(collections.Counter(labels), collections.Counter(TEXTS))
            self.assertTrue(d.button(HELP, 'Salir')['enabled'])
            d.key(HELP, 'Escape')
            self.assertEqual(d.wait_exit(), 0)
        self.assertEqual(harness.changed(before, harness.snapshot(folder)),
                         {'added': [], 'removed': [], 'changed': []})

    def test_the_start_up_refusals_still_come_first(self):
        folder = harness.new_folder('cal-comp-refused')
        fixtures.write_teacher_folder(folder, instit=False)
        with harness.Desktop() as d:
            d.start(folder, args=['--form', 'cal_comp'])
            box = d.wait_message()
            self.assertEqual(box['text'], 'No Existe Archivo  G_INSTIT.MEM ')
            self.assertNotIn(HELP, d.windows())
            d.press(box['title'], 'Aceptar')
            self.assertEqual(d.wait_exit(), 1)

    def test_an_unknown_form_name_is_refused_before_anything_is_opened(self):
        folder = harness.new_folder('unknown-form')
        fixtures.write_teacher_folder(folder)
        before = harness.snapshot(folder)
        with harness.Desktop() as d:
            d.start(folder, args=['--form', 'nota11p'])
            self.assertEqual(d.wait_exit(), 2)
            out = d.output()
            self.assertIn('no existe el formulario "nota11p"', out)
            self.assertIn('uso: talvero [--form ', out)
            self.assertIn('cal_comp', out)
            self.assertEqual(d.windows(), [])
        # Not even a display is needed for the refusal.
        env = {k: v for k, v in os.environ.items() if k not in ('DISPLAY', 'WAYLAND_DISPLAY')}
        env['QT_QPA_PLATFORM'] = 'xcb'
        run = subprocess.run([harness.program(), '--form', 'nota11p'], cwd=folder, env=env,
                             capture_output=True, text=True, timeout=harness.TIMEOUT)
        self.assertEqual(run.returncode, 2, run.stderr)
        self.assertIn('no existe el formulario "nota11p"', run.stderr)
        self.assertEqual(harness.changed(before, harness.snapshot(folder)),
                         {'added': [], 'removed': [], 'changed': []})

    def test_without_a_display_a_spanish_line_and_status_1(self):
        folder = harness.new_folder('no-display')
        fixtures.write_teacher_folder(folder)
        before = harness.snapshot(folder)
        env = {k: v for k, v in os.environ.items() if k not in ('DISPLAY', 'WAYLAND_DISPLAY')}
        env['QT_QPA_PLATFORM'] = 'xcb'
        run = subprocess.run([harness.program(), '--form', 'cal_comp'], cwd=folder, env=env,
                             capture_output=True, text=True, timeout=harness.TIMEOUT)
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertTrue(run.stderr.startswith('talvero: se necesita una pantalla gráfica'), run.stderr)
        self.assertNotIn('This application failed to start', run.stderr)
        self.assertEqual(harness.changed(before, harness.snapshot(folder)),
                         {'added': [], 'removed': [], 'changed': []})


if __name__ == '__main__':
    unittest.main()
