#!/usr/bin/env python3
"""Writes teacher folders for tests and for the demo: tables (.dbf) and memory-variable files
(.mem), byte by byte with `struct`, independent of the program's own data layer.

Library use (from a test):

    sys.path.insert(0, os.path.join(os.environ['TALVERO_SOURCE_DIR'], 'tools'))
    import fixtures
    fixtures.write_teacher_folder(folder)                      # a small complete folder
    fixtures.write_teacher_folder(folder, variant='30', ra_groups=(), mail=None)
    fixtures.write_dbf(path, fields, records, variant='03')    # any table
    fixtures.write_mem(path, [('it_nombre', 'Colegio'), ('it_pt', 10)])
    fixtures.write_demo_folder(folder)                         # the demo folder

Values: text fields take str (Windows-1252), numeric fields int / Decimal / str / float
(formatted exactly with the field's decimals) or None (all blanks), date fields
datetime.date or None, logical fields bool or None. A record is a dict keyed by field name
(any case; missing fields take the field's default) or a list in field order; a dict holding
'_deleted': True (or an index listed in `deleted=`) is written with the deletion mark.

Memory variables: str -> C, bool -> L, int -> N (width 10), Decimal / float -> N (width
11 + decimals), datetime.date -> D, None -> D empty. Mem(kind, value, width, decimals)
gives full control.

Command line:

    python3 tools/fixtures.py --out DIR [--variant 03|30] [--no-ra] [--students N]
                              [--no-mail | --em-mail ADDR] [--em-falt yes|no]
                              [--no-instit] [--deleted] [--icons]
    python3 tools/fixtures.py demo --out DIR [--variant 03|30]
"""

import argparse
import datetime
import decimal
import os
import random
import shutil
import struct
import sys
from collections import namedtuple
from decimal import Decimal

ENCODING = 'cp1252'
BACKLINK_SIZE = 263
DEFAULT_DATE = datetime.date(2023, 10, 22)

Field = namedtuple('Field', 'name type length decimals')
Field.__new__.__defaults__ = (0,)


class Mem(namedtuple('Mem', 'kind value width decimals')):
    """A memory variable with its kind given ('C', 'N', 'L', 'D') and, for N, width/decimals."""
    __slots__ = ()

    def __new__(cls, kind, value, width=None, decimals=None):
        return super().__new__(cls, kind, value, width, decimals)


# ---------------------------------------------------------------------------------------------
# Tables

def _field_bytes(field, value):
    t = field.type.upper()
    n = field.length
    if t == 'C':
        if value is None:
            value = ''
        raw = str(value).encode(ENCODING)
        if len(raw) > n:
            raise ValueError('text %r too long for %s (C %d)' % (value, field.name, n))
        return raw.ljust(n, b' ')
    if t in ('N', 'F'):
        if value is None:
            return b' ' * n
        d = value if isinstance(value, Decimal) else Decimal(str(value))
        if field.decimals:
            text = format(d.quantize(Decimal(1).scaleb(-field.decimals),
                                     rounding=decimal.ROUND_HALF_UP), 'f')
        else:
            text = format(d.quantize(Decimal(1), rounding=decimal.ROUND_HALF_UP), 'f')
        if len(text) > n:
            raise ValueError('number %s too wide for %s (N %d,%d)'
                             % (text, field.name, n, field.decimals))
        return text.rjust(n).encode('ascii')
    if t == 'D':
        if value is None or value == '':
            return b' ' * 8
        if isinstance(value, (datetime.date, datetime.datetime)):
            return value.strftime('%Y%m%d').encode('ascii')
        return str(value).encode('ascii')
    if t == 'L':
        if value is None:
            return b' '
        if isinstance(value, (bytes, str)):
            return value.encode('ascii') if isinstance(value, str) else value
        return b'T' if value else b'F'
    if t == 'I':
        return struct.pack('<i', int(value or 0))
    raise ValueError('field type %s not supported by the fixture writer' % t)


def _record_values(fields, record):
    if isinstance(record, dict):
        lower = {k.lower(): v for k, v in record.items()}
        out = []
        for f in fields:
            if f.name.lower() in lower:
                out.append(lower[f.name.lower()])
            else:
                out.append('' if f.type.upper() == 'C' else
                           (0 if f.type.upper() in ('N', 'F', 'I') else None))
        return out, bool(lower.get('_deleted', False))
    values = list(record)
    if len(values) != len(fields):
        raise ValueError('record has %d values for %d fields' % (len(values), len(fields)))
    return values, False


def dbf_bytes(fields, records, variant='03', deleted=(), codepage=0x03, flags=0,
              backlink=b'', date=DEFAULT_DATE, eof=True, junk_descriptors=False):
    """The bytes of a table. variant '03' (version 0x03) or '30' (0x30: flags byte, field
    offsets in the descriptors, 263-byte backlink). junk_descriptors fills the offset and
    flag bytes of a 0x03 table with garbage, as old writers do."""
    if variant not in ('03', '30'):
        raise ValueError('variant must be 03 or 30')
    fields = [Field(*f) if not isinstance(f, Field) else f for f in fields]
    names = set()
    for f in fields:
        if len(f.name) > 10:
            raise ValueError('field name %s longer than 10' % f.name)
        if f.name.lower() in names:
            raise ValueError('duplicate field %s' % f.name)
        names.add(f.name.lower())
    newer = variant == '30'
    version = 0x30 if newer else 0x03
    record_length = 1 + sum(f.length for f in fields)
    header_length = 32 + 32 * len(fields) + 1 + (BACKLINK_SIZE if newer else 0)
    out = bytearray()
    out += struct.pack('<BBBBIHH', version, date.year % 100, date.month, date.day,
                       len(records), header_length, record_length)
    out += b'\0' * 16
    out += struct.pack('<BBH', flags if newer else 0, codepage, 0)
    offset = 1
    for i, f in enumerate(fields):
        d = bytearray(32)
        d[0:len(f.name)] = f.name.upper().encode('ascii')
        d[11] = ord(f.type.upper())
        if newer:
            struct.pack_into('<I', d, 12, offset)
        elif junk_descriptors:
            struct.pack_into('<I', d, 12, 0x9C3A0000 + 17 * i)
            d[18] = 0x5A
        d[16] = f.length
        d[17] = f.decimals
        out += d
        offset += f.length
    out += b'\r'
    if newer:
        out += bytes(backlink).ljust(BACKLINK_SIZE, b'\0')[:BACKLINK_SIZE]
    assert len(out) == header_length
    deleted = set(deleted)
    for i, rec in enumerate(records):
        values, is_deleted = _record_values(fields, rec)
        out += b'*' if (is_deleted or i in deleted) else b' '
        for f, v in zip(fields, values):
            out += _field_bytes(f, v)
    if eof:
        out += b'\x1a'
    return bytes(out)


def write_dbf(path, fields, records, **kw):
    with open(path, 'wb') as fh:
        fh.write(dbf_bytes(fields, records, **kw))
    return path


# ---------------------------------------------------------------------------------------------
# Memory-variable files

def _julian(d):
    return float(d.toordinal() + 1721425)


def _mem_var(name, value):
    if isinstance(value, Mem):
        kind, value, width, decs = value
    elif isinstance(value, bool):
        kind, width, decs = 'L', None, None
    elif isinstance(value, int):
        kind, width, decs = 'N', 10, 0
    elif isinstance(value, (float, Decimal)):
        d = Decimal(str(value))
        decs = max(0, -d.as_tuple().exponent)
        kind, width = 'N', (10 if decs == 0 else 11 + decs)
    elif isinstance(value, (datetime.date, type(None))):
        kind, width, decs = 'D', None, None
    elif isinstance(value, bytes):
        kind, width, decs = 'C', None, None
    else:
        kind, width, decs = 'C', None, None
        value = str(value)
    if len(name) > 10:
        raise ValueError('variable name %s longer than 10' % name)
    h = bytearray(32)
    h[0:len(name)] = name.upper().encode('ascii')
    h[11] = ord(kind)
    if kind == 'C':
        raw = (value if isinstance(value, bytes) else value.encode(ENCODING)) + b'\0'
        h[16] = len(raw) & 0xFF
        h[17] = len(raw) >> 8
        return bytes(h) + raw
    if kind == 'N':
        if width is None:
            width = 10
        h[16] = width
        h[17] = decs or 0
        return bytes(h) + struct.pack('<d', float(value))
    if kind == 'L':
        h[16] = 1
        return bytes(h) + bytes([1 if value else 0])
    if kind == 'D':
        return bytes(h) + struct.pack('<d', 0.0 if value is None else _julian(value))
    raise ValueError('kind %s' % kind)


def mem_bytes(variables):
    """variables: a dict or a list of (name, value); None values of a dict are skipped."""
    items = variables.items() if isinstance(variables, dict) else variables
    out = bytearray()
    for name, value in items:
        out += _mem_var(name, value)
    out += b'\x1a'
    return bytes(out)


def write_mem(path, variables):
    with open(path, 'wb') as fh:
        fh.write(mem_bytes(variables))
    return path


# ---------------------------------------------------------------------------------------------
# The teacher folder's tables

ASSIGNMENT_FIELDS = [
    Field('cod_ext', 'C', 2), Field('cod_mat', 'C', 7), Field('nom_mat', 'C', 40),
    Field('paral', 'C', 1), Field('curso', 'C', 2), Field('descrip', 'C', 40),
    Field('nom_pro', 'C', 40), Field('cod_pro', 'C', 5), Field('tr', 'N', 1),
    Field('parcial', 'N', 1),
]
SECTION_FIELDS = [Field('cod_ext', 'C', 2), Field('nom_ext', 'C', 30)]

GRADE = (5, 2)
SLOT_PREFIXES = ('ta', 'ai', 'ag')
TERM_PARTIALS = [(t, p) for t in (1, 2) for p in (1, 2, 3)]


def ra_fields(groups=(1, 2, 3)):
    return [Field('ra%d%d' % (k, n), 'N', 5, 2) for k in groups for n in range(1, 5)]


def class_fields(ra_groups=(1, 2, 3)):
    """The 144 fields of a class grade table (132 with ra_groups=())."""
    f = [Field('apellid', 'C', 30), Field('nombres', 'C', 30), Field('cod_ext', 'C', 2),
         Field('cod_mat', 'C', 7), Field('nom_mat', 'C', 40), Field('paral', 'C', 1),
         Field('curso', 'C', 2), Field('nom_pro', 'C', 40), Field('cuan', 'C', 1)]
    for prefix in SLOT_PREFIXES:
        f += [Field('%s%d' % (prefix, n), 'N', *GRADE) for n in range(1, 16)]
    f += ra_fields(ra_groups)
    for t, p in TERM_PARTIALS:
        f += [Field('nota%d%d%d' % (t, p, k), 'N', *GRADE) for k in range(1, 7)]
        f.append(Field('nota%d%d' % (t, p), 'N', *GRADE))
        f += [Field('d%d%d1' % (t, p), 'C', 1), Field('d%d%d2' % (t, p), 'C', 1)]
        f.append(Field('disc%d%d' % (t, p), 'C', 1))
        f += [Field('f%d%din' % (t, p), 'N', 3), Field('f%d%dju' % (t, p), 'N', 3)]
    for t in (1, 2):
        f += [Field('nota%dex' % t, 'N', *GRADE), Field('nota%d' % t, 'N', *GRADE)]
    f += [Field('pro_not', 'N', *GRADE), Field('suple_n', 'C', 1)]
    return f


def filtro(cod_ext, cod_mat, paral):
    """The class grade table's name (without extension) from the fields as stored (padded)."""
    c = cod_mat
    if len(c) >= 3 and c[2] != ' ':
        middle = c.rstrip(' ')
    elif len(c) < 6 or c[5] == ' ':
        middle = c[0:2] + '_' + c[3:5]
    else:
        middle = c[0:2] + '_' + c[3:7]
    return cod_ext + middle + paral


def padded(value, width):
    return value.ljust(width)


def assignment(cod_ext, cod_mat, nom_mat, paral, curso, descrip, nom_pro, cod_pro, tr,
               parcial, deleted=False):
    return {'cod_ext': cod_ext, 'cod_mat': cod_mat, 'nom_mat': nom_mat, 'paral': paral,
            'curso': curso, 'descrip': descrip, 'nom_pro': nom_pro, 'cod_pro': cod_pro,
            'tr': tr, 'parcial': parcial, '_deleted': deleted}


def class_table_name(a):
    """filtro of an assignment dict, with the widths of ASSIGNMENT_FIELDS."""
    w = {f.name: f.length for f in ASSIGNMENT_FIELDS}
    return filtro(padded(a['cod_ext'], w['cod_ext']), padded(a['cod_mat'], w['cod_mat']),
                  padded(a['paral'], w['paral']))


def school_settings(**overrides):
    """Every school setting, in file order; overrides replace values, None leaves one out."""
    s = [
        ('it_nombre', 'Unidad Educativa Fiscal "Río Amazonas"'),
        ('it_nombre1', 'Sección Diurna - Educación General Básica y Bachillerato'),
        ('it_anolec', '2023-2024'),
        ('it_seccion', 'Matutina'),
        ('it_ciudad', 'Quito'),
        ('it_tel_col', '02-2654321'),
        ('it_rector', 'Lcda. María Ángeles Cueva'),
        ('it_rec1', 'Rectora'),
        ('it_secre', 'Dr. Julián Peñafiel'),
        ('it_sec1', 'Secretario'),
        ('it_pt', 10),
        ('it_n3', ''),
        ('it_comp', 'NO'),
        ('it_s0', Decimal('9.00')), ('it_mb0', Decimal('7.00')),
        ('it_b0', Decimal('4.01')), ('it_r0', Decimal('0.01')),
        ('it_s1', 'Domina los aprendizajes requeridos'),
        ('it_s2', 'Alcanza los aprendizajes requeridos'),
        ('it_s3', 'Está próximo a alcanzar los aprendizajes'),
        ('it_s4', 'No alcanza los aprendizajes requeridos'),
        ('it_club1a', Decimal('9.00')), ('it_club2a', Decimal('7.00')),
        ('it_club3a', Decimal('5.00')), ('it_club4a', Decimal('3.00')),
        ('it_club5a', Decimal('0.01')),
        ('it_club1', 'Excelente'), ('it_club2', 'Muy buena'), ('it_club3', 'Buena'),
        ('it_club4', 'Regular'), ('it_club5', 'Insuficiente'),
        ('it_8vo', 'Octavo Año de Educación General Básica'),
        ('it_9no', 'Noveno Año de Educación General Básica'),
        ('it_10mo', 'Décimo Año de Educación General Básica'),
        ('it_1ro', 'Primer Año de Bachillerato'),
        ('it_2do', 'Segundo Año de Bachillerato'),
        ('it_3ro', 'Tercer Año de Bachillerato'),
        ('it_i1', 'Inicial 1'), ('it_i2', 'Inicial 2'),
        ('it_p1', 'Primer Año de Básica'), ('it_p2', 'Segundo Año de Básica'),
        ('it_p3', 'Tercer Año de Básica'), ('it_p4', 'Cuarto Año de Básica'),
        ('it_p5', 'Quinto Año de Básica'), ('it_p6', 'Sexto Año de Básica'),
        ('it_p7', 'Séptimo Año de Básica'),
    ]
    lower = {k.lower(): v for k, v in overrides.items()}
    out = []
    for name, value in s:
        if name in lower:
            value = lower.pop(name)
        if value is not None:
            out.append((name, value))
    out += [(k, v) for k, v in lower.items() if v is not None]
    return out


def mail_settings(em_mail='secretaria@colegio.example', em_pass='clave-de-prueba',
                  em_smtp='smtp.colegio.example', em_pto=465, em_prof=None, em_secr=None,
                  em_falt=None):
    """g_memo.mem's variables; the optional ones are written only when given."""
    out = [('em_mail', em_mail), ('em_pass', em_pass), ('em_smtp', em_smtp),
           ('em_pto', em_pto)]
    for name, value in (('em_prof', em_prof), ('em_secr', em_secr), ('em_falt', em_falt)):
        if value is not None:
            out.append((name, value))
    return [(n, v) for n, v in out if v is not None]


SURNAMES = ['Álvarez', 'Benítez', 'Castañeda', 'Domínguez', 'Espinoza', 'Fernández', 'Gómez',
            'Hernández', 'Ibáñez', 'Jiménez', 'López', 'Martínez', 'Núñez', 'Ordóñez', 'Peña',
            'Quiñónez', 'Ramírez', 'Sánchez', 'Túquerres', 'Urbina', 'Vásquez', 'Yánez',
            'Zúñiga', 'Muñoz', 'Ortíz', 'Pérez', 'Rodríguez', 'Chávez', 'Guzmán', 'Andrade']
GIVEN = ['José Andrés', 'María José', 'Sofía Belén', 'Ángel David', 'Camila Inés',
         'Martín Esteban', 'Valentina', 'Joaquín', 'Lucía Fernanda', 'Nicolás', 'Emilia',
         'Sebastián', 'Daniela Noemí', 'Tomás', 'Renata', 'Matías Ramón', 'Isabel Cristina',
         'Julián', 'Paúl Alejandro', 'Dayana', 'Iñaki', 'Verónica', 'Adrián', 'Ximena Raquel',
         'Óscar', 'Zoé', 'Héctor Iván', 'Mónica', 'Raúl', 'Ainhoa']


def students(count, seed=1):
    rnd = random.Random(seed)
    out = []
    for _ in range(count):
        out.append(('%s %s' % (rnd.choice(SURNAMES), rnd.choice(SURNAMES)), rnd.choice(GIVEN)))
    out.sort()
    return out


def class_records(a, count, seed=1, grades=None, cuan=''):
    """Records of a class grade table for assignment dict `a`: students with the class data.
    grades(i, rnd) returns a dict of field values for student i (or None)."""
    rnd = random.Random(seed * 7919)
    recs = []
    for i, (ape, nom) in enumerate(students(count, seed)):
        r = {'apellid': ape, 'nombres': nom, 'cod_ext': a['cod_ext'], 'cod_mat': a['cod_mat'],
             'nom_mat': a['nom_mat'], 'paral': a['paral'], 'curso': a['curso'],
             'nom_pro': a['nom_pro'], 'cuan': cuan}
        if grades:
            r.update(grades(i, rnd) or {})
        recs.append(r)
    return recs


def slot_grades(t, p, slots=4, k_count=2):
    """A grades() function: slots 1..`slots` of insumos 1..k_count and their averages,
    rounded half up to 2 decimals; leaves the partial grade to the program."""
    def g(i, rnd):
        r = {}
        for k in range(1, k_count + 1):
            vals = [Decimal(rnd.randint(500, 1000)) / 100 for _ in range(slots)]
            for n, v in enumerate(vals, 1):
                r['%s%d' % (SLOT_PREFIXES[k - 1], n)] = v
            avg = (sum(vals) / len(vals)).quantize(Decimal('0.01'), rounding=decimal.ROUND_HALF_UP)
            r['nota%d%d%d' % (t, p, k)] = avg
        r['f%d%din' % (t, p)] = rnd.choice([0, 0, 0, 1, 2])
        r['f%d%dju' % (t, p)] = rnd.choice([0, 0, 1])
        r['disc%d%d' % (t, p)] = rnd.choice('ABBC')
        return r
    return g


DEFAULT_ASSIGNMENTS = [
    assignment('01', 'MAT01', 'Matemática', 'A', 'B1', 'Educación General Básica',
               'Lcdo. Ramón Núñez Peña', '0042', 1, 1),
    assignment('01', 'LL 03', 'Lengua y Literatura', 'B', 'B2', 'Educación General Básica',
               'Lcdo. Ramón Núñez Peña', '0042', 1, 1),
    assignment('02', 'FI 0512', 'Física', 'A', 'D1', 'Bachillerato en Ciencias',
               'Lcdo. Ramón Núñez Peña', '0042', 2, 3),
]
DEFAULT_SECTIONS = [('01', 'Educación Básica Superior'), ('02', 'Bachillerato General Unificado'),
                    ('03', 'Nocturna')]


def write_teacher_folder(folder, assignments=None, sections=None, variant='03',
                         ra_groups=(1, 2, 3), students_per_class=5, school=None,
                         mail=(), classes=True, deleted_assignments=(),
                         deleted_students=(), grades=None, icons=False,
                         instit=True, codepage=0x03):
    """Writes a complete teacher folder and returns the list of class table names.
    school: overrides for school_settings (dict) or a full list; mail: () for the default
    account, None for no g_memo.mem, a dict of mail_settings() arguments, or a full list."""
    os.makedirs(folder, exist_ok=True)
    assignments = DEFAULT_ASSIGNMENTS if assignments is None else assignments
    sections = DEFAULT_SECTIONS if sections is None else sections
    if instit:
        settings = school if isinstance(school, list) else school_settings(**(school or {}))
        write_mem(os.path.join(folder, 'G_INSTIT.mem'), settings)
    if mail is not None:
        if isinstance(mail, list):
            vars_ = mail
        else:
            vars_ = mail_settings(**(mail if isinstance(mail, dict) else {}))
        write_mem(os.path.join(folder, 'g_memo.mem'), vars_)
    write_dbf(os.path.join(folder, 'g_prof_tmp.dbf'), ASSIGNMENT_FIELDS, assignments,
              variant=variant, deleted=deleted_assignments, codepage=codepage)
    write_dbf(os.path.join(folder, 'g_exten.dbf'), SECTION_FIELDS,
              [{'cod_ext': c, 'nom_ext': n} for c, n in sections], variant=variant,
              codepage=codepage)
    names = []
    if classes:
        for i, a in enumerate(assignments):
            name = class_table_name(a)
            if name in names:
                continue
            names.append(name)
            recs = class_records(a, students_per_class, seed=i + 1, grades=grades)
            write_dbf(os.path.join(folder, name + '.dbf'), class_fields(ra_groups), recs,
                      variant=variant, deleted=deleted_students, codepage=codepage)
    if icons:
        copy_icons(folder)
    return names


def copy_icons(folder):
    src = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'iconos')
    if os.path.isdir(src):
        shutil.copytree(src, os.path.join(folder, 'iconos'), dirs_exist_ok=True)


DEMO_TEACHER = 'Lcda. Cecilia Ordóñez Yánez'
DEMO_ASSIGNMENTS = [
    assignment('01', 'MAT01', 'Matemática', 'A', 'B1', 'Educación General Básica Superior',
               DEMO_TEACHER, '0107', 1, 1),
    assignment('01', 'MAT01', 'Matemática', 'B', 'B1', 'Educación General Básica Superior',
               DEMO_TEACHER, '0107', 1, 2),
    assignment('01', 'CN 02', 'Ciencias Naturales', 'A', 'B2',
               'Educación General Básica Superior', DEMO_TEACHER, '0107', 1, 3),
    assignment('02', 'FI 0512', 'Física', 'A', 'D1', 'Bachillerato General Unificado Ciencias',
               DEMO_TEACHER, '0107', 2, 1),
    assignment('02', 'QUI03', 'Química', 'B', 'D2', 'Bachillerato Técnico en Informática',
               DEMO_TEACHER, '0107', 2, 2),
    assignment('02', 'CLUB1', 'Club de Teatro y Expresión', 'C', 'D3',
               'Bachillerato General Unificado Ciencias', DEMO_TEACHER, '0107', 2, 4),
]
DEMO_SECTIONS = [('01', 'Educación Básica Superior'), ('02', 'Bachillerato Matutino'),
                 ('03', 'Bachillerato Vespertino')]


def write_demo_folder(folder, variant='03'):
    """The demo: six assignments over both terms, classes of 25 to 35 students, some with
    grades, some without the reinforcement fields, mail settings and the pictures."""
    os.makedirs(folder, exist_ok=True)
    write_mem(os.path.join(folder, 'G_INSTIT.mem'), school_settings())
    write_mem(os.path.join(folder, 'g_memo.mem'),
              mail_settings(em_prof='cecilia.ordonez@colegio.example', em_secr='Secretaría General'))
    write_dbf(os.path.join(folder, 'g_prof_tmp.dbf'), ASSIGNMENT_FIELDS, DEMO_ASSIGNMENTS,
              variant=variant)
    write_dbf(os.path.join(folder, 'g_exten.dbf'), SECTION_FIELDS,
              [{'cod_ext': c, 'nom_ext': n} for c, n in DEMO_SECTIONS], variant=variant)
    plan = [  # students, reinforcement groups, grades, club
        (32, (1, 2, 3), slot_grades(1, 1, slots=4), ''),
        (28, (), None, ''),
        (35, (1, 2, 3), slot_grades(1, 3, slots=3), ''),
        (25, (), None, ''),
        (30, (1,), slot_grades(2, 2, slots=5), ''),
        (27, (1, 2, 3), None, 'S'),
    ]
    for i, (a, (count, ra, grades, cuan)) in enumerate(zip(DEMO_ASSIGNMENTS, plan)):
        recs = class_records(a, count, seed=100 + i, grades=grades, cuan=cuan)
        write_dbf(os.path.join(folder, class_table_name(a) + '.dbf'), class_fields(ra), recs,
                  variant=variant)
    copy_icons(folder)
    return [class_table_name(a) for a in DEMO_ASSIGNMENTS]


def main(argv=None):
    ap = argparse.ArgumentParser(description='Writes a teacher folder.')
    ap.add_argument('mode', nargs='?', choices=['folder', 'demo'], default='folder')
    ap.add_argument('--out', required=True)
    ap.add_argument('--variant', choices=['03', '30'], default='03')
    ap.add_argument('--no-ra', action='store_true', help='class tables without ra11..ra34')
    ap.add_argument('--students', type=int, default=5)
    ap.add_argument('--no-mail', action='store_true', help='no g_memo.mem')
    ap.add_argument('--em-mail', help='em_mail of g_memo.mem')
    ap.add_argument('--em-falt', choices=['yes', 'no'])
    ap.add_argument('--no-instit', action='store_true', help='no G_INSTIT.mem')
    ap.add_argument('--deleted', action='store_true',
                    help='mark the second assignment and the first student as deleted')
    ap.add_argument('--icons', action='store_true', help='copy iconos/')
    args = ap.parse_args(argv)
    if args.mode == 'demo':
        names = write_demo_folder(args.out, args.variant)
    else:
        mail = None
        if not args.no_mail:
            mail = {}
            if args.em_mail is not None:
                mail['em_mail'] = args.em_mail
            if args.em_falt:
                mail['em_falt'] = args.em_falt == 'yes'
        names = write_teacher_folder(
            args.out, variant=args.variant, ra_groups=() if args.no_ra else (1, 2, 3),
            students_per_class=args.students, mail=mail, instit=not args.no_instit,
            deleted_assignments=(1,) if args.deleted else (),
            deleted_students=(0,) if args.deleted else (), icons=args.icons)
    for n in names:
        print(n + '.dbf')
    return 0


if __name__ == '__main__':
    sys.exit(main())
