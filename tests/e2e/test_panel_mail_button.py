#!/usr/bin/env python3
"""The e-mail button is enabled only by a mail settings file with an account."""

import unittest

import harness
from harness import fixtures

EMAIL = ' Enviar Notas por eMail a Secretaría'


class MailButton(unittest.TestCase):
    def test_enabled_only_with_an_account(self):
        cases = [('no mail settings', None, False), ('an account', {}, True),
                 ('an empty account', {'em_mail': ''}, False)]
        with harness.Desktop() as d:
            for name, mail, enabled in cases:
                with self.subTest(name):
                    folder = harness.new_folder('mail')
                    fixtures.write_teacher_folder(folder, mail=mail)
                    d.start(folder)
                    panel = d.wait_window(contains='1er. Quimestre  1er. Parcial')
                    self.assertEqual(d.button(panel, EMAIL)['enabled'], enabled)
                    self.assertTrue(d.button(panel, 'Comprimir Archivos')['enabled'])
                    d.press(panel, 'Salir')
                    self.assertEqual(d.wait_exit(), 0)


if __name__ == '__main__':
    unittest.main()
