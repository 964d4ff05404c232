#!/usr/bin/python3
"""Small tables for the table tests, written with struct alone, and a reader that reports
what dbfread sees in a table.

  dbf_tool.py write OUT DESC   DESC is JSON: {"version": 3, "mark": 3, "flags": 0,
                               "fields": [[name, type, length, decimals, flags], ...],
                               "records": [[deleted, [text, ...]], ...],
                               "eof": true, "backlink": ""}
                               C values are padded on the right, others on the left.
  dbf_tool.py read PATH        prints JSON {"fields": [...], "records": [[deleted, {...}]]}
"""
import datetime
import decimal
import json
import struct
import sys


def write(out, desc):
    version = desc.get("version", 3)
    newer = 0x30 <= version <= 0x32
    fields = desc["fields"]
    records = desc.get("records", [])
    record_length = 1 + sum(f[2] for f in fields)
    header_length = 32 + 32 * len(fields) + 1 + (263 if newer else 0)
    head = struct.pack("<BBBBIHH16sBBH", version, 124, 5, 17, len(records), header_length,
                       record_length, b"\0" * 16, desc.get("flags", 0), desc.get("mark", 3), 0)
    descs = b""
    offset = 1
    for f in fields:
        name, ftype, length, decimals = f[0], f[1], f[2], f[3]
        flags = f[4] if len(f) > 4 else 0
        descs += struct.pack("<11scIBBB13s", name.encode("ascii"), ftype.encode("ascii"),
                             offset if newer else 0, length, decimals, flags, b"\0" * 13)
        offset += length
    body = b"\r"
    if newer:
        body += desc.get("backlink", "").encode("ascii").ljust(263, b"\0")
    data = b""
    for deleted, values in records:
        rec = b"*" if deleted else b" "
        for f, v in zip(fields, values):
            if isinstance(v, list):  # raw bytes given as numbers
                raw = bytes(v)
            else:
                raw = v.encode("cp1252")
            if f[1] == "C":
                raw = raw.ljust(f[2], b" ")
            elif not isinstance(v, list):
                raw = raw.rjust(f[2], b" ")
            assert len(raw) == f[2], (f, v)
            rec += raw
        data += rec
    with open(out, "wb") as fh:
        fh.write(head + descs + body + data + (b"\x1a" if desc.get("eof", True) else b""))


def plain(v):
    if isinstance(v, (decimal.Decimal, float, int)) and not isinstance(v, bool):
        return str(v)
    if isinstance(v, (datetime.date, datetime.datetime)):
        return v.isoformat()
    if isinstance(v, bytes):
        return v.hex()
    return v


def read(path):
    import dbfread

    table = dbfread.DBF(path, load=True, char_decode_errors="strict", ignore_missing_memofile=True)
    fields = [[f.name, f.type, f.length, f.decimal_count] for f in table.fields]
    # dbfread keeps live and deleted records apart; put them back in stored order.
    rows = []
    live = iter(table.records)
    dead = iter(table.deleted)
    with open(path, "rb") as fh:
        raw = fh.read()
    count, header_length, record_length = struct.unpack("<IHH", raw[4:12])
    for i in range(count):
        deleted = raw[header_length + i * record_length] == 0x2A
        rec = next(dead) if deleted else next(live)
        rows.append([deleted, {k: plain(v) for k, v in rec.items()}])
    print(json.dumps({"fields": fields, "records": rows}))


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2], json.loads(sys.argv[3]))
    elif sys.argv[1] == "read":
        read(sys.argv[2])
    else:
        sys.exit("unknown command")
