#!/usr/bin/env python3
"""The contact form on the built program (--form mensaje): a message typed in the form and
received by a real SMTP server over STARTTLS; missing support settings named and nothing
sent, the password in no output."""

import json
import os
import unittest

import harness
from harness import OK, YES, fixtures
import test_submission
from test_submission import ACCOUNT, PASSWORD

TITLE = 'Email'
SEND = ' Enviar Email a Orvane Bastreno Diseñador del Sistema TALVERO'
SUPPORT = 'soporte@talvero.test'


def write_settings(home, values):
    d = os.path.join(home, '.config', 'talvero')
    os.makedirs(d, exist_ok=True)
    path = os.path.join(d, 'talvero.ini')
    with open(os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), 'w') as fh:
        for group, keys in values.items():
            fh.write('[%s]\n' % group)
            for k, v in keys.items():
                fh.write('%s=%s\n' % (k, v))


class ContactFormEndToEnd(unittest.TestCase):
    # The submission tests' STARTTLS server, whose account is ACCOUNT with PASSWORD.
    start_server = test_submission.SubmissionEndToEnd.start_server

    def run_form(self, settings, answers, message='Hola\nno consta un estudiante'):
        base = harness.new_folder('contacto')
        folder = os.path.join(base, 'Docente')
        fixtures.write_teacher_folder(folder, mail={'em_prof': 'ana.docente@colegio.test'})
        before = harness.snapshot(folder)
        with harness.Desktop() as d:
            write_settings(d.home, settings(base))
            d.start(folder, args=('--form', 'mensaje'))
            win = d.wait_window(title=TITLE)
            # The message box has the focus; Tab goes on to the sender's fields.
            for i, line in enumerate(message.split('\n')):
                if i:
                    d.key(win, 'Return')
                d.type_text(win, line)
            d.type_text(win, '\tAna Peña\tana@correo.test\t0991234567')
            d.press(win, SEND)
            boxes = d.answer_boxes(answers, timeout=60)
            self.assertEqual(d.wait_exit(), 0)
            output = d.output()
        self.assertNotIn(PASSWORD, output)
        for b in boxes:
            self.assertNotIn(PASSWORD, b['text'])
        # Nothing is written to the teacher folder.
        self.assertEqual(harness.changed(before, harness.snapshot(folder)),
                         {'added': [], 'removed': [], 'changed': []})
        return base, boxes

    def test_the_message_reaches_the_support_address(self):
        server = {}

        def settings(base):
            port, ca, out = self.start_server(base)
            server['out'] = out
            return {'probe': {'address': '127.0.0.1:%d' % port},
                    # The server's account is the product mail account.
                    'mail': {'product_account': ACCOUNT, 'product_password': PASSWORD},
                    'support': {'server': '127.0.0.1', 'port': port, 'address': SUPPORT},
                    'tls': {'ca_file': ca}}
        _, boxes = self.run_form(settings, [('Seguro de enviar mensaje a Orvane Bastreno', YES),
                                            ('El mensaje se envió con éxito', OK)])
        self.assertEqual(boxes[0]['title'], 'Orvane B.')
        names = sorted(n for n in os.listdir(server['out']) if n.startswith('message-'))
        self.assertEqual(len(names), 1)
        with open(os.path.join(server['out'], names[0]), encoding='utf-8') as fh:
            m = json.load(fh)
        self.assertEqual(m['login'], ACCOUNT)
        self.assertEqual(m['rcpt_tos'], [SUPPORT])
        self.assertEqual(m['from'], 'ana.docente@colegio.test')
        self.assertTrue(m['subject'].startswith('Mensaje de Docente '), m['subject'])
        lines = m['body'].split('\r')
        self.assertEqual(len(lines), 11, lines)
        self.assertEqual(lines[4], 'eMail: ana.docente@colegio.test')
        self.assertEqual(lines[6], 'Hola\nno consta un estudiante')
        self.assertEqual(lines[8:], ['Nombre: Ana Peña', 'Email: ana@correo.test',
                                     'Teléfono: 0991234567'])

    def test_missing_support_settings_are_named_and_nothing_is_sent(self):
        def settings(base):
            return {'probe': {'address': '127.0.0.1:1'},
                    'mail': {'product_account': ACCOUNT, 'product_password': PASSWORD},
                    'support': {'address': SUPPORT}}
        _, boxes = self.run_form(settings, [('Seguro de enviar mensaje', YES),
                                            ('Lo siento pero no encuentro conección a internet', OK),
                                            ('support/server', OK),
                                            ('No se pudo enviar mensaje', OK)])
        self.assertIn('Error: ', boxes[2]['text'])


if __name__ == '__main__':
    unittest.main()
