#!/usr/bin/env python3
"""Both submission buttons on the built program, from the teacher panel to the end of the
program: the archive checked with zipinfo and unzip, the mail with a real SMTP server."""

import json
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import fixtures  # noqa: E402

SERVER = os.path.join(harness.SOURCE, 'tests', 'support', 'smtp_server.py')
ACCOUNT = 'secretaria@colegio.test'
PASSWORD = 'Clave-De-Envio-e2e'
PRODUCT = 'soporte@talvero.test'
OK = harness.OK
YES = harness.YES


def expected_entries(folder):
    out = []
    for n in os.listdir(folder):
        low = n.lower()
        if not os.path.isfile(os.path.join(folder, n)):
            continue
        if (low.startswith('0') or low.startswith('g_')) and low.endswith('.dbf') or low == 'g_instit.mem':
            out.append(n)
    return sorted(out)


def zip_entries(archive):
    out = subprocess.run(['zipinfo', '-1', archive], capture_output=True, check=True)
    return sorted(out.stdout.decode().split())


def unzip_entry(archive, name):
    return subprocess.run(['unzip', '-p', archive, name], capture_output=True, check=True).stdout


def zip_comment(archive):
    out = subprocess.run(['unzip', '-z', archive], capture_output=True, check=True).stdout.decode()
    return out.splitlines()[1].strip() if len(out.splitlines()) > 1 else ''


class SubmissionEndToEnd(unittest.TestCase):
    def check_archive(self, folder, archive):
        self.assertEqual(zip_entries(archive), expected_entries(folder))
        for name in expected_entries(folder):
            with open(os.path.join(folder, name), 'rb') as fh:
                self.assertEqual(unzip_entry(archive, name), fh.read(), name)
        self.assertEqual(zip_comment(archive), 'TALVERO Orvane')

    def test_archive_button_leaves_the_archive_and_ends_the_program(self):
        folder = os.path.join(harness.new_folder('archivo'), 'K_TIVAR')
        fixtures.write_teacher_folder(folder, mail=None)
        before = harness.snapshot(folder)
        with harness.Desktop() as d:
            d.start(folder)
            panel = d.wait_window(contains=' - 2023-2024')
            d.press(panel, 'Comprimir Archivos')
            archive = os.path.join(folder, '1Q1P-Lcdo.-0042.zip')
            box = d.wait_box('Archivo creado ->')
            self.assertEqual(box['title'], 'Orvane B.')
            self.assertIn('NOTA: Enviar este archivo desde su correo a secretaría', box['text'])
            self.assertEqual(box['text'].count(archive), 2, box['text'])
            d.answer(box, OK)
            self.assertEqual(d.wait_exit(), 0)
        changes = harness.changed(before, harness.snapshot(folder))
        self.assertEqual(changes['added'], ['1Q1P-Lcdo.-0042.zip'])
        self.assertEqual(changes['removed'], [])
        self.check_archive(folder, archive)
        self.assertFalse(os.path.exists(os.path.join(folder, '1Q1P-Lcdo.-0042')))

    def test_archive_keeps_every_table_name_and_date(self):
        folder = os.path.join(harness.new_folder('nombres'), 'K_TIVAR')
        fixtures.write_teacher_folder(folder, mail=None)
        raw = os.fsencode(folder)
        # Windows-1252 names, not text in the program's locale.
        for name in (b'0MU\xd1OZ.dbf', b'g_a\xf1o.dbf'):
            with open(os.path.join(raw, name), 'wb') as fh:
                fh.write(b'tabla ' + name)
        wanted = sorted(n for n in os.listdir(raw)
                        if (n.lower().startswith((b'0', b'g_')) and n.lower().endswith(b'.dbf'))
                        or n.lower() == b'g_instit.mem')
        # Every table dated a day and an hour apart, at even seconds.
        when = int(time.mktime((2024, 3, 15, 10, 20, 30, 0, 0, -1)))
        dated = {}
        for n in wanted:
            os.utime(os.path.join(raw, n), (when, when))
            dated[n] = time.strftime('%Y%m%d.%H%M%S', time.localtime(when)).encode()
            when -= 86400 + 3602
        # A subfolder left by an earlier run: a stale copy named in that code page, and a link
        # to a file outside, which must survive the clean-up.
        stale = os.path.join(raw, b'1Q1P-Lcdo.-0042')
        os.makedirs(os.path.join(stale, b'sub\xf1'))
        with open(os.path.join(stale, b'0MU\xd1OZ.dbf'), 'wb') as fh:
            fh.write(b'stale copy')
        outside = os.path.join(os.path.dirname(raw), b'fuera.dbf')
        with open(outside, 'wb') as fh:
            fh.write(b'kept outside')
        os.symlink(outside, os.path.join(stale, b'sub\xf1', b'enlace.dbf'))
        with harness.Desktop() as d:
            d.start(folder)
            panel = d.wait_window(contains=' - 2023-2024')
            d.press(panel, 'Comprimir Archivos')
            d.answer(d.wait_box('Archivo creado ->'), OK)
            self.assertEqual(d.wait_exit(), 0)
        archive = os.path.join(folder, '1Q1P-Lcdo.-0042.zip')
        # zipinfo -T: "-rw-r--r--  3.0 unx  1234 bx defN 20240315.102030 name", names as stored.
        out = subprocess.run(['zipinfo', '-T', archive], capture_output=True, check=True).stdout
        listed = {}
        for line in out.splitlines():
            f = line.split(None, 7)
            if len(f) == 8 and f[0].startswith(b'-'):
                listed[f[7]] = f[6]
        self.assertEqual(listed, dated)
        self.assertEqual(subprocess.run(['unzip', '-p', archive, b'0MU\xd1OZ.dbf'], capture_output=True,
                                        check=True).stdout, b'tabla 0MU\xd1OZ.dbf')
        self.assertFalse(os.path.lexists(stale))
        with open(outside, 'rb') as fh:
            self.assertEqual(fh.read(), b'kept outside')

    def test_a_folder_path_with_a_bar_is_refused(self):
        base = harness.new_folder('barra')
        folder = os.path.join(base, 'K|TIVAR')
        fixtures.write_teacher_folder(folder, mail=None)
        # A folder named like the part before the bar, with a table of its own.
        os.makedirs(os.path.join(base, 'K'))
        with open(os.path.join(base, 'K', '0FUERA.dbf'), 'wb') as fh:
            fh.write(b'outside')
        before = harness.snapshot(base)
        with harness.Desktop() as d:
            d.start(folder)
            panel = d.wait_window(contains=' - 2023-2024')
            d.press(panel, 'Comprimir Archivos')
            box = d.wait_box('NO debe contener el signo |')
            self.assertEqual(box['title'], 'Orvane B.')
            self.assertIn(folder + '/', box['text'])
            d.answer(box, OK)
            self.assertTrue(d.running())
            self.assertEqual(harness.changed(before, harness.snapshot(base)),
                             {'added': [], 'removed': [], 'changed': []})

    def start_server(self, base):
        certs = os.path.join(base, 'certs')
        make_certificates(certs)
        out = os.path.join(base, 'smtp')
        server = subprocess.Popen(
            [harness.PYTHON, SERVER, '--mode', 'starttls', '--cert', os.path.join(certs, 'server.pem'),
             '--key', os.path.join(certs, 'server.key'), '--user', ACCOUNT, '--password', PASSWORD,
             '--out', out], stdin=subprocess.PIPE, stdout=subprocess.PIPE)

        def stop():
            server.stdin.close()
            server.stdout.close()
            try:
                server.wait(5)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()
        self.addCleanup(stop)
        line = server.stdout.readline().decode()
        self.assertTrue(line.startswith('PORT '), line)
        return int(line.split()[1]), os.path.join(certs, 'testca.pem'), out

    def run_email_button(self, password, answers):
        """Starts the program on a folder whose mail account uses `password` and presses the
        e-mail button; `answers` are (text part, captions) pairs for the boxes in order."""
        base = harness.new_folder('correo')
        port, ca, out = self.start_server(base)
        folder = os.path.join(base, 'K_TIVAR16')
        fixtures.write_teacher_folder(folder, mail={'em_mail': ACCOUNT, 'em_pass': password,
                                                    'em_smtp': '127.0.0.1', 'em_pto': port})
        before = harness.snapshot(folder)
        with harness.Desktop() as d:
            write_settings(d.home, port, ca)
            d.start(folder)
            panel = d.wait_window(contains=' - 2023-2024')
            d.press(panel, ' Enviar Notas por eMail a Secretaría')
            boxes = d.answer_boxes(answers, timeout=60)
            self.assertEqual(d.wait_exit(), 0)
            output = d.output()
        for b in boxes:
            self.assertEqual(b['title'], 'Orvane B.')
            self.assertNotIn(password, b['text'])
        self.assertNotIn(password, output)
        return folder, before, out, boxes

    def test_email_button_sends_the_archive_and_ends_the_program(self):
        folder, before, out, boxes = self.run_email_button(PASSWORD, [
            ('Seguro de enviar Base de Notas ?', YES), ('El mensaje se envió con éxito', OK)])
        self.assertIn('a: Secretaría', boxes[0]['text'])
        changes = harness.changed(before, harness.snapshot(folder))
        self.assertEqual(changes['added'], ['filenvio.mem'])
        self.assertEqual(changes['removed'], [])
        with open(os.path.join(out, 'message-1.json'), encoding='utf-8') as fh:
            msg = json.load(fh)
        self.assertEqual(msg['login'], ACCOUNT)
        self.assertEqual(msg['from'], ACCOUNT)
        self.assertEqual(msg['to'], ACCOUNT)
        self.assertEqual(msg['subject'], 'Matutina-1Q1P- Lcdo. Ramón Núñez Peña')
        lines = msg['body'].split('\r')
        self.assertEqual(len(lines), 10)
        self.assertEqual(lines[6], 'eMail: ' + PRODUCT)
        self.assertEqual(lines[8], '1er. Quimestre; 1er. Parcial')
        self.assertEqual(len(msg['attachments']), 1)
        self.assertEqual(msg['attachments'][0]['filename'], '1Q1P-Lcdo.-0042.zip')
        self.check_archive(folder, msg['attachments'][0]['saved'])

    def test_a_refused_login_ends_with_the_causes_and_leaves_nothing(self):
        folder, before, out, boxes = self.run_email_button('Clave-Equivocada-1', [
            ('Seguro de enviar Base de Notas ?', YES), ('Mensaje: ', OK), ('Causas:', OK)])
        self.assertRegex(boxes[1]['text'], r'Error: +\d+')
        self.assertIn('2. No tiene acceso a internet', boxes[2]['text'])
        self.assertEqual(harness.changed(before, harness.snapshot(folder)),
                         {'added': [], 'removed': [], 'changed': []})
        self.assertFalse(os.path.exists(os.path.join(out, 'message-1.json')))


def make_certificates(d):
    os.makedirs(d, exist_ok=True)

    def run(*args):
        subprocess.run(['openssl'] + list(args), check=True, capture_output=True)
    run('req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes',
        '-days', '2', '-subj', '/CN=testca', '-keyout', os.path.join(d, 'testca.key'),
        '-out', os.path.join(d, 'testca.pem'), '-addext', 'basicConstraints=critical,CA:TRUE',
        '-addext', 'keyUsage=critical,keyCertSign,cRLSign')
    with open(os.path.join(d, 'server.ext'), 'w') as fh:
        fh.write('subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n'
                 'keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n')
    run('req', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes',
        '-subj', '/CN=localhost', '-keyout', os.path.join(d, 'server.key'),
        '-out', os.path.join(d, 'server.csr'))
    run('x509', '-req', '-in', os.path.join(d, 'server.csr'), '-CA', os.path.join(d, 'testca.pem'),
        '-CAkey', os.path.join(d, 'testca.key'), '-CAcreateserial', '-days', '2',
        '-extfile', os.path.join(d, 'server.ext'), '-out', os.path.join(d, 'server.pem'))


def write_settings(home, probe_port, ca_file):
    d = os.path.join(home, '.config', 'talvero')
    os.makedirs(d, exist_ok=True)
    path = os.path.join(d, 'talvero.ini')
    with open(os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), 'w') as fh:
        fh.write('[probe]\naddress=127.0.0.1:%d\n[mail]\nproduct_account=%s\n[tls]\nca_file=%s\n'
                 % (probe_port, PRODUCT, ca_file))


if __name__ == '__main__':
    unittest.main()
