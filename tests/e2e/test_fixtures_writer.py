#!/usr/bin/env python3
"""The fixture writer's folders, read back with dbfread (a reader we did not write) and its
memory-variable files compared with a real file of the secretary's platform."""

import datetime
import os
import struct
import subprocess
import sys
import tempfile
import unittest
from decimal import Decimal

SOURCE = os.environ.get('TALVERO_SOURCE_DIR',
                        os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
sys.path.insert(0, os.path.join(SOURCE, 'tools'))
import fixtures  # noqa: E402

import dbfread  # noqa: E402

GOLDEN = os.path.join(SOURCE, '..', 'shared', 'formats', 'golden')


def read(path):
    return dbfread.DBF(path, encoding='cp1252', char_decode_errors='strict')


class FixtureFolders(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def check_size(self, path):
        with open(path, 'rb') as fh:
            data = fh.read()
        count, hlen, rlen = struct.unpack_from('<IHH', data, 4)
        self.assertEqual(len(data), hlen + count * rlen + 1)
        self.assertEqual(data[-1], 0x1A)
        return data

    def test_both_variants_read_back(self):
        for variant, version in (('03', 0x03), ('30', 0x30)):
            with self.subTest(variant=variant):
                folder = os.path.join(self.dir, variant)
                names = fixtures.write_teacher_folder(
                    folder, variant=variant, students_per_class=4,
                    deleted_assignments=(1,), deleted_students=(2,))
                self.assertEqual(names, ['01MAT01A', '01LL_03B', '02FI_0512A'])
                prof = read(os.path.join(folder, 'g_prof_tmp.dbf'))
                self.assertEqual(prof.field_names, ['COD_EXT', 'COD_MAT', 'NOM_MAT', 'PARAL',
                                                    'CURSO', 'DESCRIP', 'NOM_PRO', 'COD_PRO',
                                                    'TR', 'PARCIAL'])
                live = list(prof)
                dead = list(prof.deleted)
                self.assertEqual(len(live), 2)
                self.assertEqual(len(dead), 1)
                self.assertEqual(live[0]['NOM_MAT'], 'Matemática')
                self.assertEqual(live[0]['NOM_PRO'], 'Lcdo. Ramón Núñez Peña')
                self.assertEqual((live[1]['TR'], live[1]['PARCIAL']), (2, 3))
                self.assertEqual(dead[0]['COD_MAT'], 'LL 03')
                ext = read(os.path.join(folder, 'g_exten.dbf'))
                self.assertEqual([r['NOM_EXT'] for r in ext][0], 'Educación Básica Superior')
                for name in names:
                    path = os.path.join(folder, name + '.dbf')
                    data = self.check_size(path)
                    self.assertEqual(data[0], version)
                    self.assertEqual(data[29], 0x03)
                    table = read(path)
                    self.assertEqual(len(table.fields), 144)
                    self.assertEqual(len(list(table)) + len(list(table.deleted)), 4)
                    self.assertEqual(len(list(table.deleted)), 1)
                    first = list(table)[0]
                    self.assertEqual(first['NOTA111'], 0)
                    self.assertEqual(first['SUPLE_N'], '')
                    ra = [f for f in table.fields if f.name.startswith('RA')]
                    self.assertEqual([(f.type, f.length, f.decimal_count) for f in ra],
                                     [('N', 5, 2)] * 12)
                if variant == '30':
                    # descriptor offsets and an empty backlink
                    data = self.check_size(os.path.join(folder, names[0] + '.dbf'))
                    hlen = struct.unpack_from('<H', data, 8)[0]
                    self.assertEqual(data[hlen - 264], 0x0D)
                    self.assertEqual(data[hlen - 263:hlen], b'\0' * 263)
                    offs = [struct.unpack_from('<I', data, 32 + 32 * i + 12)[0] for i in range(3)]
                    self.assertEqual(offs, [1, 31, 61])

    def test_without_ra_grades_and_blanks(self):
        a = fixtures.DEFAULT_ASSIGNMENTS[0]
        recs = fixtures.class_records(a, 3, grades=fixtures.slot_grades(1, 1, slots=3))
        recs[1]['nota11'] = Decimal('8.12')
        recs[2]['nota11'] = None
        path = os.path.join(self.dir, 'x.dbf')
        fixtures.write_dbf(path, fixtures.class_fields(()), recs)
        table = read(path)
        self.assertEqual(len(table.fields), 132)
        self.assertFalse(any(f.name.startswith('RA') for f in table.fields))
        rows = list(table)
        self.assertEqual(rows[1]['NOTA11'], 8.12)
        self.assertIsNone(rows[2]['NOTA11'])
        slots = [rows[0]['TA%d' % n] for n in (1, 2, 3)]
        avg = (sum(Decimal(str(s)) for s in slots) / 3).quantize(Decimal('0.01'),
                                                                 rounding='ROUND_HALF_UP')
        self.assertEqual(Decimal(str(rows[0]['NOTA111'])), avg)

    def test_filtro_rule(self):
        cases = [(('01', 'MAT01  ', 'A'), '01MAT01A'), (('01', 'MA 05  ', 'A'), '01MA_05A'),
                 (('01', 'MA 0512', 'A'), '01MA_0512A')]
        for args, expected in cases:
            self.assertEqual(fixtures.filtro(*args), expected)

    def test_refuses_values_that_do_not_fit(self):
        with self.assertRaises(ValueError):
            fixtures.dbf_bytes([fixtures.Field('n', 'N', 5, 2)], [[Decimal('100.5')]])
        with self.assertRaises(ValueError):
            fixtures.dbf_bytes([fixtures.Field('c', 'C', 2)], [['abc']])

    def test_command_line_and_demo(self):
        out = os.path.join(self.dir, 'cli')
        subprocess.run([sys.executable, os.path.join(SOURCE, 'tools', 'fixtures.py'),
                        '--out', out, '--variant', '30', '--no-ra', '--no-mail'], check=True,
                       stdout=subprocess.DEVNULL)
        self.assertFalse(os.path.exists(os.path.join(out, 'g_memo.mem')))
        self.assertTrue(os.path.exists(os.path.join(out, 'G_INSTIT.mem')))
        self.assertEqual(len(read(os.path.join(out, '01MAT01A.dbf')).fields), 132)
        demo = os.path.join(self.dir, 'demo')
        names = fixtures.write_demo_folder(demo)
        prof = list(read(os.path.join(demo, 'g_prof_tmp.dbf')))
        self.assertEqual((prof[0]['TR'], prof[0]['PARCIAL']), (1, 1))
        self.assertEqual({r['TR'] for r in prof}, {1, 2})
        for name in names:
            n = len(list(read(os.path.join(demo, name + '.dbf'))))
            self.assertTrue(25 <= n <= 35, name)


class MemFiles(unittest.TestCase):
    def test_golden_prefix_byte_for_byte(self):
        path = os.path.join(GOLDEN, 'TEST_MEM.MEM')
        if not os.path.exists(path):
            self.skipTest('Golden reference files not found at %s' % GOLDEN)
        with open(path, 'rb') as fh:
            golden = fh.read()
        M = fixtures.Mem
        ours = fixtures.mem_bytes([
            ('TSTR_1', 'A'), ('TSTR_ENG', 'Hello mem'),
            ('TSTR_CP866', bytes.fromhex('8fe0a8a2a5e220aca5ac')),
            ('TNUM_0', 0), ('TNUM_1', 1), ('TNUM_1NEG', -1),
            ('TNUM_PI', M('N', 3.14159265, 19, 8)), ('TNUM_RUR', M('N', 201401.18, 13, 2)),
            ('TNUM_NEG', Decimal('-919.19')), ('TTRUE', True), ('TFALSE', False),
            ('TDT_140120', datetime.date(2014, 1, 20)), ('TDT_700101', datetime.date(1970, 1, 1)),
        ])[:-1]

        # The platform's double for 3.14159265 differs from Python's in its last bit.
        pi = ours.index(b'TNUM_PI') + 32
        self.assertEqual(ours[:pi], golden[:pi])
        self.assertAlmostEqual(struct.unpack('<d', golden[pi:pi + 8])[0], 3.14159265, places=12)
        self.assertEqual(ours[pi + 8:], golden[pi + 8:len(ours)])

    def test_settings_files(self):
        data = fixtures.mem_bytes(fixtures.school_settings(it_n3='S', it_comp=None))
        self.assertIn('Río Amazonas'.encode('cp1252') + b'"\0', data)
        self.assertNotIn(b'IT_COMP', data)
        self.assertIn(b'IT_N3\0', data)
        mail = fixtures.mail_settings(em_falt=False)
        self.assertEqual([n for n, _ in mail], ['em_mail', 'em_pass', 'em_smtp', 'em_pto',
                                                'em_falt'])
        raw = fixtures.mem_bytes(mail)
        i = raw.index(b'EM_FALT')
        self.assertEqual((raw[i + 11], raw[i + 32]), (ord('L'), 0))


if __name__ == '__main__':
    unittest.main()
