#!/usr/bin/env python3
"""The zip manager window on the built program (--form interface): the name refusal that
closes itself, an archive built from a file picked in Qt's file dialog (its namesakes in
other case left out), read with zipinfo and unzip."""

import os
import subprocess
import time
import unittest

import harness
from harness import OK, fixtures

TITLE = 'Gestor de respaldo en Zip'


class ZipWindowEndToEnd(unittest.TestCase):
    def test_builds_an_archive_from_the_window(self):
        folder = os.path.join(harness.new_folder('zipwin'), 'Docente')
        fixtures.write_teacher_folder(folder, mail=None)
        # Namesakes that differ in case only are other files: they stay out.
        for name in ('G_PROF_TMP.DBF', 'g_Prof_Tmp.dbf'):
            with open(os.path.join(folder, name), 'wb') as fh:
                fh.write(b'namesake')
        with harness.Desktop() as d:
            d.start(folder, args=('--form', 'interface'))
            win = d.wait_window(title=TITLE)
            # The name typed in the archive box (it has the focus), one table picked.
            d.type_text(win, 'Respaldo.zip')
            d.press(win, 'Agregar Archivo')
            dialog = d.wait_window(title='Agregar Archivo')
            d.type_text(dialog, 'g_prof_tmp.dbf')
            d.key(dialog, 'Return')
            d.wait_gone('Agregar Archivo')
            d.press(win, 'Comprimir')
            box = d.wait_box('A continuación se inicia el proceso de respando')
            self.assertEqual(box['title'], 'Inicio')
            d.answer(box, OK)
            box = d.wait_box('TERMINADO ')
            self.assertEqual(box['title'], 'Terminado')
            self.assertIn('Procesados 1 archivos', box['text'])
            d.answer(box, OK)
            d.wait_gone('Terminado')
            d.press(win, 'Cerrar')
            self.assertEqual(d.wait_exit(), 0)

            # Without a name: a stop box that closes itself, nothing disabled.
            d.start(folder, args=('--form', 'interface'))
            win = d.wait_window(title=TITLE)
            d.press(win, 'Comprimir')
            box = d.wait_message()
            self.assertEqual((box['title'], box['text']),
                             ('Nombre?', 'No ha definido un nombre de archivo para el Zip'))
            started = time.time()
            d.wait_gone('Nombre?', timeout=10)
            self.assertGreater(time.time() - started, 2.0)
            self.assertTrue(d.button(win, 'Comprimir')['enabled'])
            d.press(win, 'Cerrar')
            self.assertEqual(d.wait_exit(), 0)
        archive = os.path.join(folder, 'Respaldo.zip')
        listed = subprocess.run(['zipinfo', '-1', archive], capture_output=True, check=True)
        self.assertEqual(listed.stdout.decode().split(), ['g_prof_tmp.dbf'])
        with open(os.path.join(folder, 'g_prof_tmp.dbf'), 'rb') as fh:
            self.assertEqual(subprocess.run(['unzip', '-p', archive, 'g_prof_tmp.dbf'], capture_output=True,
                                            check=True).stdout, fh.read())
        tested = subprocess.run(['unzip', '-t', archive], capture_output=True)
        self.assertEqual(tested.returncode, 0, tested.stdout)


if __name__ == '__main__':
    unittest.main()
