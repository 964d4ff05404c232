#!/usr/bin/env python3
"""Draws the forms' pictures into iconos/ (our own simple drawings).

    /usr/bin/python3 tools/make-pictures.py [OUTDIR]

Needs Debian's python3-pil. Icons and cursors are written as classic DIB entries
(32-bit BGRA with an AND mask) so that every reader takes them.
"""

import io
import os
import struct
import sys

from PIL import Image, ImageDraw

S = 4  # drawing scale: draw large, then reduce


def canvas(size=32, bg=(0, 0, 0, 0)):
    img = Image.new('RGBA', (size * S, size * S), bg)
    return img, ImageDraw.Draw(img)


def box(*xy):
    return [v * S for v in xy]


def reduce(img, size=32):
    return img.resize((size, size), Image.LANCZOS)


def app_icon():
    img, d = canvas()
    d.rounded_rectangle(box(3, 2, 29, 30), radius=3 * S, fill=(28, 78, 160), outline=(10, 30, 80), width=S)
    d.rectangle(box(6, 2, 8, 30), fill=(16, 50, 110))
    d.rectangle(box(11, 7, 25, 11), fill=(255, 255, 255))
    d.rectangle(box(16, 11, 20, 25), fill=(255, 255, 255))
    d.ellipse(box(20, 19, 28, 27), fill=(240, 190, 40), outline=(120, 80, 0), width=S)
    return img


def edit():
    img, d = canvas(bg=(255, 255, 255, 255))
    d.rectangle(box(4, 3, 22, 29), fill=(250, 250, 240), outline=(90, 90, 90), width=S)
    for y in (8, 12, 16, 20):
        d.line(box(7, y, 19, y), fill=(120, 140, 200), width=S)
    d.polygon(box(14, 26, 27, 9, 30, 12, 17, 29), fill=(240, 180, 40), outline=(120, 70, 0))
    d.polygon(box(14, 26, 17, 29, 12, 30), fill=(60, 40, 20))
    return img


def globe():
    img, d = canvas()
    d.ellipse(box(3, 3, 29, 29), fill=(60, 140, 220), outline=(20, 60, 120), width=S)
    d.ellipse(box(10, 3, 22, 29), outline=(230, 240, 255), width=S)
    d.line(box(3, 16, 29, 16), fill=(230, 240, 255), width=S)
    d.arc(box(3, 6, 29, 14), 0, 180, fill=(230, 240, 255), width=S)
    d.arc(box(3, 18, 29, 26), 180, 360, fill=(230, 240, 255), width=S)
    d.polygon(box(8, 9, 13, 7, 14, 12, 9, 14), fill=(80, 170, 70))
    return img


def zip_folder():
    img, d = canvas(bg=(255, 255, 255, 255))
    d.polygon(box(2, 9, 11, 9, 13, 6, 30, 6, 30, 28, 2, 28), fill=(235, 190, 70), outline=(140, 100, 20))
    d.rectangle(box(14, 6, 18, 28), fill=(120, 120, 130))
    for y in range(7, 27, 3):
        d.rectangle(box(14, y, 16, y + 1), fill=(220, 220, 230))
        d.rectangle(box(16, y + 1, 18, y + 2), fill=(220, 220, 230))
    d.rectangle(box(13, 16, 19, 21), fill=(60, 60, 70))
    return img


def exit_door():
    img, d = canvas(bg=(255, 255, 255, 255))
    d.rectangle(box(5, 3, 19, 29), fill=(150, 90, 40), outline=(70, 40, 10), width=S)
    d.ellipse(box(15, 15, 17, 17), fill=(240, 210, 80))
    d.polygon(box(18, 13, 24, 13, 24, 9, 31, 16, 24, 23, 24, 19, 18, 19), fill=(200, 30, 30))
    return img


def printer():
    img, d = canvas(bg=(255, 255, 255, 255))
    d.rectangle(box(9, 3, 23, 12), fill=(255, 255, 255), outline=(80, 80, 80), width=S)
    d.rounded_rectangle(box(3, 11, 29, 23), radius=2 * S, fill=(150, 150, 160), outline=(60, 60, 70), width=S)
    d.rectangle(box(9, 19, 23, 29), fill=(255, 255, 255), outline=(80, 80, 80), width=S)
    d.line(box(11, 23, 21, 23), fill=(100, 100, 100), width=S)
    d.line(box(11, 26, 19, 26), fill=(100, 100, 100), width=S)
    d.ellipse(box(24, 14, 26, 16), fill=(60, 200, 60))
    return img


def floppy():
    img, d = canvas(bg=(255, 255, 255, 255))
    d.polygon(box(3, 3, 25, 3, 29, 7, 29, 29, 3, 29), fill=(40, 70, 150), outline=(20, 30, 70))
    d.rectangle(box(8, 3, 22, 11), fill=(210, 215, 225))
    d.rectangle(box(17, 4, 20, 10), fill=(40, 70, 150))
    d.rectangle(box(7, 16, 25, 28), fill=(250, 250, 250))
    d.line(box(9, 20, 23, 20), fill=(150, 150, 150), width=S)
    d.line(box(9, 24, 23, 24), fill=(150, 150, 150), width=S)
    return img


def wizard():
    img, d = canvas(bg=(255, 255, 255, 255))
    d.line(box(5, 27, 20, 12), fill=(60, 40, 30), width=3 * S)
    d.line(box(18, 14, 20, 12), fill=(250, 250, 250), width=3 * S)
    star = [(24, 2), (26, 7), (31, 8), (27, 11), (28, 16), (24, 13), (20, 16), (21, 11), (17, 8), (22, 7)]
    d.polygon([v * S for p in star for v in p], fill=(250, 200, 30), outline=(160, 110, 0))
    for x, y in ((8, 6), (12, 3), (28, 22)):
        d.ellipse(box(x, y, x + 2, y + 2), fill=(250, 200, 30))
    return img


def spreadsheet():
    img, d = canvas(bg=(255, 255, 255, 255))
    d.rectangle(box(3, 3, 29, 29), fill=(255, 255, 255), outline=(30, 110, 60), width=S)
    d.rectangle(box(3, 3, 29, 9), fill=(40, 140, 80))
    for x in (11, 20):
        d.line(box(x, 3, x, 29), fill=(30, 110, 60), width=S)
    for y in (15, 22):
        d.line(box(3, y, 29, y), fill=(30, 110, 60), width=S)
    d.rectangle(box(12, 16, 19, 21), fill=(190, 230, 200))
    return img


def banner():
    w, h = 240, 80
    img = Image.new('RGB', (w, h), (235, 243, 252))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 60, w, h], fill=(110, 170, 90))
    d.rectangle([60, 24, 180, 62], fill=(230, 220, 200), outline=(120, 100, 80), width=2)
    d.polygon([55, 26, 120, 4, 185, 26], fill=(180, 60, 50), outline=(110, 30, 20))
    for x in range(72, 175, 22):
        d.rectangle([x, 32, x + 10, 44], fill=(120, 170, 220), outline=(80, 80, 80))
    d.rectangle([112, 46, 128, 62], fill=(120, 80, 40))
    d.line([120, 4, 120, -10], fill=(80, 80, 80))
    d.ellipse([196, 8, 222, 34], fill=(250, 210, 70))
    return img


def arrow_cursor():
    img, d = canvas(bg=(0, 0, 0, 0))
    pts = [(1, 1), (1, 23), (7, 17), (11, 26), (15, 24), (11, 16), (19, 16)]
    d.polygon([v * S for p in pts for v in p], fill=(255, 255, 255, 255), outline=(0, 0, 0, 255))
    return img, (1, 1)


def hand_cursor():
    img, d = canvas(bg=(0, 0, 0, 0))
    d.rounded_rectangle(box(9, 2, 14, 18), radius=2 * S, fill=(255, 255, 255, 255), outline=(0, 0, 0, 255), width=S)
    d.rounded_rectangle(box(6, 14, 26, 30), radius=4 * S, fill=(255, 255, 255, 255), outline=(0, 0, 0, 255), width=S)
    for x in (14, 18, 22):
        d.line(box(x, 15, x, 21), fill=(0, 0, 0, 255), width=S)
    return img, (11, 2)


def dib_entry(img):
    """A 32-bit BGRA DIB with its AND mask, as icon and cursor files hold them."""
    img = img.convert('RGBA')
    w, h = img.size
    header = struct.pack('<IiiHHIIiiII', 40, w, h * 2, 1, 32, 0, w * h * 4, 0, 0, 0, 0)
    px = img.load()
    xor = bytearray()
    for y in range(h - 1, -1, -1):
        for x in range(w):
            r, g, b, a = px[x, y]
            xor += bytes((b, g, r, a))
    row_bytes = ((w + 31) // 32) * 4
    mask = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray(row_bytes)
        for x in range(w):
            if px[x, y][3] < 128:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    return header + bytes(xor) + bytes(mask)


def icon_file(images, cursor_hotspot=None):
    kind = 2 if cursor_hotspot else 1
    out = bytearray(struct.pack('<HHH', 0, kind, len(images)))
    entries = [dib_entry(i) for i in images]
    offset = 6 + 16 * len(images)
    for img, data in zip(images, entries):
        w, h = img.size
        if cursor_hotspot:
            a, b = cursor_hotspot
        else:
            a, b = 1, 32
        out += struct.pack('<BBBBHHII', w % 256, h % 256, 0, 0, a, b, len(data), offset)
        offset += len(data)
    for data in entries:
        out += data
    return bytes(out)


def flat(img, bg=(255, 255, 255)):
    base = Image.new('RGB', img.size, bg)
    base.paste(img, mask=img.split()[3] if img.mode == 'RGBA' else None)
    return base


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'iconos')
    os.makedirs(out, exist_ok=True)

    def save_bmp(name, img):
        flat(reduce(img)).save(os.path.join(out, name), 'BMP')

    def save_jpg(name, img):
        flat(img if img.size[0] != 32 * S else reduce(img)).save(os.path.join(out, name), 'JPEG', quality=92)

    def save_ico(name, img):
        big = reduce(img, 32)
        small = reduce(img, 16)
        with open(os.path.join(out, name), 'wb') as fh:
            fh.write(icon_file([big, small]))

    def save_cur(name, drawn):
        img, hotspot = drawn
        with open(os.path.join(out, name), 'wb') as fh:
            fh.write(icon_file([reduce(img)], cursor_hotspot=hotspot))

    save_ico('pv7381.ico', app_icon())
    save_ico('web.ico', globe())
    save_bmp('2-edit.bmp', edit())
    save_bmp('6-salir.bmp', exit_door())
    save_bmp('4-print.bmp', printer())
    save_bmp('5-save.bmp', floppy())
    save_bmp('11-wizard.bmp', wizard())
    save_bmp('13-excel.bmp', spreadsheet())
    save_jpg('zip.jpg', zip_folder())
    save_jpg('kirotel3.jpg', banner())
    save_cur('c5.cur', arrow_cursor())
    save_cur('c8.cur', hand_cursor())
    return 0


if __name__ == '__main__':
    sys.exit(main())
