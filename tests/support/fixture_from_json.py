#!/usr/bin/python3
"""Writes tables and memory-variable files described by a JSON file, through tools/fixtures.py.

Usage: fixture_from_json.py DESC.json

DESC: {"folder": DIR,
       "tables": [{"name": "g_exten.dbf", "fields": "class" | "sections" | [[name, type, len, dec], ...],
                   "records": [{field: value}, ...], "deleted": [index, ...], "variant": "03"}],
       "mems": [{"name": "x.mem", "vars": [[name, value], ...]}],
       "school": {override: value} (writes G_INSTIT.mem from the fixture's school settings)}
Values: numbers as text ("8.12") for numeric fields; in memory-variable files, "D:2025-03-07"
is a date, "D:" the empty date, "N:7.5" a number, "L:T" a logical, anything else text.
"""
import datetime
import json
import os
import sys
from decimal import Decimal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
import fixtures  # noqa: E402


def mem_value(v):
    if isinstance(v, str) and v.startswith('D:'):
        return datetime.date.fromisoformat(v[2:]) if v[2:] else None
    if isinstance(v, str) and v.startswith('N:'):
        return Decimal(v[2:])
    if isinstance(v, str) and v.startswith('L:'):
        return v[2:] == 'T'
    return v


def main(path):
    with open(path, encoding='utf-8') as f:
        desc = json.load(f)
    folder = desc['folder']
    os.makedirs(folder, exist_ok=True)
    for t in desc.get('tables', []):
        fields = t['fields']
        if fields == 'class':
            fields = fixtures.class_fields()
        elif fields == 'sections':
            fields = fixtures.SECTION_FIELDS
        else:
            fields = [fixtures.Field(*x) for x in fields]
        fixtures.write_dbf(os.path.join(folder, t['name']), fields, t['records'],
                           variant=t.get('variant', '03'), deleted=tuple(t.get('deleted', ())))
    for m in desc.get('mems', []):
        fixtures.write_mem(os.path.join(folder, m['name']), [(n, mem_value(v)) for n, v in m['vars']])
    if 'school' in desc:
        fixtures.write_mem(os.path.join(folder, 'G_INSTIT.mem'),
                           fixtures.school_settings(**desc['school']))


if __name__ == '__main__':
    main(sys.argv[1])
