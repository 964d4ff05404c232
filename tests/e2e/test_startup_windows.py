#!/usr/bin/env python3
"""The main window's caption and rows, and the teacher panel's caption, grid and boxes as
the selected row changes, in the real program."""

import datetime
import re
import unittest

import harness
from harness import fixtures

SCHOOL = '  Colegio Ñandú  '
PANEL = 'Colegio Ñandú - 2023-2024  1er. Quimestre  1er. Parcial'
MAIN = 'Colegio Ñandú 2023-2024 * TALVERO - ver.23/oct/22'
HEADERS = ['Ext Sec', 'Código Materia', 'Grado Curso', 'Paral', 'Asignatura', 'Especialidad']


class StartUpWindows(unittest.TestCase):
    def test_main_window_and_panel(self):
        folder = harness.new_folder('startup')
        fixtures.write_teacher_folder(folder, school={'it_nombre': SCHOOL}, deleted_assignments=(1,),
                                      icons=True)
        with harness.Desktop() as d:
            d.start(folder)
            panel = d.wait_window(title=PANEL)
            main = d.wait_window(title=MAIN)

            rows = d.labels(main)
            self.assertEqual(rows[:5], [SCHOOL, 'Sección Diurna - Educación General Básica y Bachillerato',
                                        'Educación Básica Superior', 'Año Lectivo :2023-2024',
                                        'Lcdo. Ramón Núñez Peña'])
            self.assertEqual(len(rows), 6)
            self.assertRegex(rows[5], r'\b\d{1,2} de [a-záéíóú]+ de %d$' % datetime.date.today().year)

            grid = d.grid(panel)
            self.assertEqual(grid['headers'], HEADERS)
            self.assertEqual(grid['rows'], [
                ['01', 'MAT01', 'B1', 'A', 'Matemática', 'Educación General Básica'],
                ['01', 'LL 03', 'B2', 'B', 'Lengua y Literatura', 'Educación General Básica'],
                ['02', 'FI 0512', 'D1', 'A', 'Física', 'Bachillerato en Ciencias'],
            ])
            first = {'tri': '1er. Quimestre  1er. Parcial', 'tri#2': '1er. Quimestre  1er. Parcial',
                     'Materia:': 'Matemática', 'Docente:': 'Lcdo. Ramón Núñez Peña',
                     'Paralelo:': 'A', 'Especialidad:': 'Educación General Básica',
                     'Grado /Curso:': 'B1', 'Cod_ext:': '01', 'Cod_mat:': 'MAT01'}
            self.assertEqual(d.boxes(panel), first)
            labels = d.labels(panel)
            for text in ('Año Lectivo 2023-2024', 'NOTA: si tiene problema al enviar email',
                         'UTILIZAR: Comprimir Archivos (para crear un archivo .ZIP)',
                         'Este archivo lo puede enviar a Secretaría desde su correo electrónico'):
                self.assertIn(text, labels)

            # The third row (term 2, partial 3): the boxes follow, the caption and terms stay.
            d.select_row(panel, 2)
            third = dict(first, **{'Materia:': 'Física', 'Paralelo:': 'A',
                                   'Especialidad:': 'Bachillerato en Ciencias', 'Grado /Curso:': 'D1',
                                   'Cod_ext:': '02', 'Cod_mat:': 'FI 0512'})
            self.assertEqual(d.boxes(panel), third)
            # The deleted record can be selected too.
            d.select_row(panel, 1, col=4)
            self.assertEqual(d.boxes(panel)['Cod_mat:'], 'LL 03')
            self.assertEqual(d.windows().count(PANEL), 1)

            for caption in ('Ingreso de Notas', 'Ingreso Promedio', 'Comprimir Archivos', 'Salir',
                            ' Enviar Notas por eMail a Secretaría'):
                self.assertTrue(d.button(panel, caption)['enabled'], caption)
            d.press(panel, 'Salir')
            self.assertEqual(d.wait_exit(), 0)

    def test_term_caption_from_first_record(self):
        folder = harness.new_folder('term')
        a = [fixtures.assignment('02', 'FI 0512', 'Física', 'A', 'D1', 'Ciencias', 'Prof. Ávila', '7', 2, 4),
             fixtures.assignment('01', 'MAT01', 'Matemática', 'A', 'B1', 'EGB', 'Prof. Ávila', '7', 1, 1)]
        fixtures.write_teacher_folder(folder, assignments=a)
        with harness.Desktop() as d:
            d.start(folder)
            panel = d.wait_window(title='Unidad Educativa Fiscal "Río Amazonas" - 2023-2024  '
                                        '2do. Quimestre  Examen')
            d.select_row(panel, 1)
            self.assertEqual(d.boxes(panel)['tri'], '2do. Quimestre  Examen')
            self.assertEqual(d.boxes(panel)['Materia:'], 'Matemática')
            main = d.wait_window(contains='* TALVERO')
            self.assertIn('Bachillerato General Unificado', d.labels(main))
            d.press(panel, 'Salir')
            self.assertEqual(d.wait_exit(), 0)


if __name__ == '__main__':
    unittest.main()
