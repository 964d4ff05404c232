#!/usr/bin/python3
"""Dumps an .xlsx workbook as JSON, read with openpyxl and the zip's own XML.

Usage: xlsx_dump.py BOOK.xlsx  -> JSON on stdout
"""
import datetime
import json
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

import openpyxl
from openpyxl.cell.cell import MergedCell
from openpyxl.styles.numbers import BUILTIN_FORMATS
from openpyxl.utils import get_column_letter

NS = {
    "m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    "xdr": "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing",
    "a": "http://schemas.openxmlformats.org/drawingml/2006/main",
}


def rgb(color):
    if color is None or color.type != "rgb" or color.rgb is None:
        return None
    return str(color.rgb)[-6:].upper()


def side(s):
    if s is None or s.style is None:
        return None
    return [s.style, rgb(s.color)]


def plain(v):
    if isinstance(v, (datetime.datetime, datetime.date)):
        return v.isoformat()[:10]
    return v


def style_of(wb, index):
    xf = wb._cell_styles[index]
    if xf.numFmtId < 164:
        fmt = BUILTIN_FORMATS.get(xf.numFmtId, "General")
    else:
        fmt = wb._number_formats[xf.numFmtId - 164]
    return {"font": wb._fonts[xf.fontId], "fill": wb._fills[xf.fillId], "border": wb._borders[xf.borderId],
            "numFmt": fmt, "alignment": wb._alignments[xf.alignmentId]}


def main(path):
    wb = openpyxl.load_workbook(path)
    ws = wb.worksheets[0]
    cached = openpyxl.load_workbook(path, data_only=True).worksheets[0]
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
        sheet_xml = ET.fromstring(z.read("xl/worksheets/sheet1.xml"))
        raw = {}
        for c in sheet_xml.iter("{%s}c" % NS["m"]):
            raw[c.get("r")] = {"t": c.get("t"), "f": c.find("m:f", NS) is not None,
                               "s": int(c.get("s", "0"))}
        pictures = []
        for name in names:
            if re.match(r"xl/drawings/drawing\d+\.xml$", name):
                d = ET.fromstring(z.read(name))
                for anchor in list(d):
                    pic = anchor.find("xdr:pic", NS)
                    if pic is None:
                        continue
                    nv = pic.find("xdr:nvPicPr/xdr:cNvPr", NS)
                    ext = pic.find("xdr:spPr/a:xfrm/a:ext", NS)
                    frm = anchor.find("xdr:from", NS)
                    col = int(frm.find("xdr:col", NS).text)
                    row = int(frm.find("xdr:row", NS).text)
                    pictures.append({
                        "name": nv.get("name"),
                        "descr": nv.get("descr"),
                        "cx": int(ext.get("cx")),
                        "cy": int(ext.get("cy")),
                        "from": get_column_letter(col + 1) + str(row + 1),
                    })
        media = [n for n in names if n.startswith("xl/media/")]
        book_xml = ET.fromstring(z.read("xl/workbook.xml"))
        print_area = None
        for dn in book_xml.iter("{%s}definedName" % NS["m"]):
            if dn.get("name") == "_xlnm.Print_Area":
                print_area = dn.text

    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.coordinate not in raw:
                continue
            # Merged cells lose their own style in openpyxl: take it from the file.
            st = style_of(wb, raw[c.coordinate]["s"]) if isinstance(c, MergedCell) else {
                "font": c.font, "fill": c.fill, "border": c.border, "numFmt": c.number_format,
                "alignment": c.alignment}
            f = st["font"]
            al = st["alignment"]
            entry = {
                "v": plain(c.value),
                "type": c.data_type,
                "cached": plain(cached[c.coordinate].value),
                "font": {"name": f.name, "size": f.sz, "bold": bool(f.b), "color": rgb(f.color)},
                "fill": rgb(st["fill"].fgColor) if st["fill"].fill_type == "solid" else None,
                "border": {k: side(getattr(st["border"], k)) for k in ("left", "right", "top", "bottom")},
                "numFmt": st["numFmt"],
                "h": al.horizontal,
                "va": al.vertical,
                "wrap": bool(al.wrap_text),
                "raw_t": raw.get(c.coordinate, {}).get("t"),
            }
            cells[c.coordinate] = entry

    widths = {}
    for key, dim in ws.column_dimensions.items():
        if dim.width is None or dim.min is None:
            continue
        for col in range(dim.min, dim.max + 1):
            widths[get_column_letter(col)] = dim.width
    heights = {str(r): d.height for r, d in ws.row_dimensions.items() if d.height is not None}
    row_fonts = {}
    for r, d in ws.row_dimensions.items():
        if d.s:
            font = wb._fonts[wb._cell_styles[d.s].fontId] if hasattr(wb, "_cell_styles") else None
            if font is not None:
                row_fonts[str(r)] = {"name": font.name, "size": font.sz, "bold": bool(font.b)}
    ps = ws.page_setup
    po = ws.print_options
    out = {
        "sheet": ws.title,
        "max_row": ws.max_row,
        "max_column": ws.max_column,
        "cells": cells,
        "merges": sorted(str(r) for r in ws.merged_cells.ranges),
        "widths": widths,
        "heights": heights,
        "row_fonts": row_fonts,
        "print_area": print_area,
        "orientation": ps.orientation,
        "paper": ps.paperSize,
        "scale": ps.scale,
        "h_centered": bool(po.horizontalCentered),
        "v_centered": bool(po.verticalCentered),
        "print_gridlines": bool(po.gridLines),
        "print_headings": bool(po.headings),
        "pictures": pictures,
        "media": media,
    }
    json.dump(out, sys.stdout, ensure_ascii=False, default=str)


if __name__ == "__main__":
    main(sys.argv[1])
