#!/usr/bin/env python3
"""Writes legacy_items.xls: a small Excel 97-2003 (BIFF8) workbook for the workbook
reader's tests, built record by record inside a minimal compound file.

Sheet "Items":
    row 0  "Item Name"   "GST %"   "HSN"    "Date"
    row 1  "Chilli"      5 (RK)    904.0    2017-07-01 (date format)
    row 2  <Kannada>     2.5       "0904"   TRUE
    row 4               "Total"    7.5
Sheet "Numbers": rows 0..299, column 0 = row, column 1 = row * 1.5 (this also makes the
Workbook stream longer than the compound file's 4096-byte small-stream limit, so it is
stored in ordinary sectors).

Run: python3 make_legacy_xls.py  (writes legacy_items.xls beside this script)
"""
import os
import struct

KANNADA = "\u0cae\u0cc6\u0ca3\u0cb8\u0cbf\u0ca8\u0c95\u0cbe\u0caf\u0cbf"


def rec(rtype, data=b""):
    return struct.pack("<HH", rtype, len(data)) + data


def bof(dt):
    return rec(0x0809, struct.pack("<HHHHII", 0x0600, dt, 0x0DBB, 0x07CC, 0x000100C1, 0x00000106))


def xl_unicode(s, short=False):
    """XLUnicodeString (16-bit count) or ShortXLUnicodeString (8-bit count)."""
    try:
        body, flag = s.encode("latin-1"), 0
    except UnicodeEncodeError:
        body, flag = s.encode("utf-16-le"), 1
    count = struct.pack("<B", len(s)) if short else struct.pack("<H", len(s))
    return count + struct.pack("<B", flag) + body


def font():
    return rec(0x0031, struct.pack("<HHHHHBBBB", 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0) + xl_unicode("Arial", True))


def xf(ifmt, style):
    flags = 0xFFF5 if style else 0x0001
    return rec(0x00E0, struct.pack("<HHH", 0, ifmt, flags) + b"\x20\x00" + b"\x00" * 12)


def globals_stream(sst, sheet_offsets, names):
    out = bof(0x0005)
    out += rec(0x0042, struct.pack("<H", 0x04B0))  # CODEPAGE: UTF-16
    out += rec(0x0022, struct.pack("<H", 0))  # DATEMODE: 1900
    for _ in range(4):  # font 4 does not exist in BIFF, so five entries keep indexes plain
        out += font()
    for _ in range(15):
        out += xf(0, True)
    out += xf(0, False)  # 15: general cell
    out += xf(14, False)  # 16: date cell (built-in format 14)
    for off, name in zip(sheet_offsets, names):
        out += rec(0x0085, struct.pack("<IBB", off, 0, 0) + xl_unicode(name, True))
    body = struct.pack("<II", len(sst), len(sst)) + b"".join(xl_unicode(s) for s in sst)
    out += rec(0x00FC, body)
    out += rec(0x000A)
    return out


def dims(rows, cols):
    return rec(0x0200, struct.pack("<IIHHH", 0, rows, 0, cols, 0))


def labelsst(r, c, i, xf_index=15):
    return rec(0x00FD, struct.pack("<HHHI", r, c, xf_index, i))


def number(r, c, v, xf_index=15):
    return rec(0x0203, struct.pack("<HHHd", r, c, xf_index, v))


def rk_int(r, c, v):
    return rec(0x027E, struct.pack("<HHHI", r, c, 15, (v << 2) | 0x02))


def boolean(r, c, v):
    return rec(0x0205, struct.pack("<HHHBB", r, c, 15, 1 if v else 0, 0))


def items_sheet(sst):
    def s(text):
        if text not in sst:
            sst.append(text)
        return sst.index(text)

    out = bof(0x0010) + dims(5, 4)
    out += labelsst(0, 0, s("Item Name")) + labelsst(0, 1, s("GST %"))
    out += labelsst(0, 2, s("HSN")) + labelsst(0, 3, s("Date"))
    out += labelsst(1, 0, s("Chilli")) + rk_int(1, 1, 5) + number(1, 2, 904.0)
    out += number(1, 3, 42917.0, 16)  # 01-07-2017
    out += labelsst(2, 0, s(KANNADA)) + number(2, 1, 2.5) + labelsst(2, 2, s("0904")) + boolean(2, 3, True)
    out += labelsst(4, 1, s("Total")) + number(4, 2, 7.5)
    return out + rec(0x000A)


def numbers_sheet():
    out = bof(0x0010) + dims(300, 2)
    for r in range(300):
        out += number(r, 0, float(r)) + number(r, 1, r * 1.5)
    return out + rec(0x000A)


def workbook_stream():
    sst = []
    sheets = [items_sheet(sst), numbers_sheet()]
    names = ["Items", "Numbers"]
    head = globals_stream(sst, [0] * len(sheets), names)  # same length with real offsets
    offsets, pos = [], len(head)
    for s in sheets:
        offsets.append(pos)
        pos += len(s)
    return globals_stream(sst, offsets, names) + b"".join(sheets)


ENDOFCHAIN, FATSECT, FREESECT, NOSTREAM = 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFF, 0xFFFFFFFF


def dir_entry(name, kind, child, start, size):
    n = (name + "\0").encode("utf-16-le") if name else b""
    return (n.ljust(64, b"\0") + struct.pack("<HBB", len(n), kind, 1 if name else 0)
            + struct.pack("<III", NOSTREAM, NOSTREAM, child) + b"\0" * 16 + struct.pack("<I", 0)
            + b"\0" * 16 + struct.pack("<III", start, size, 0))


def compound_file(stream):
    assert len(stream) >= 4096, "a shorter stream would belong in the small-stream area"
    data_sectors = (len(stream) + 511) // 512
    dir_sector, fat_sector = data_sectors, data_sectors + 1
    assert fat_sector < 128
    fat = [i + 1 for i in range(data_sectors - 1)] + [ENDOFCHAIN, ENDOFCHAIN, FATSECT]
    fat += [FREESECT] * (128 - len(fat))
    header = (bytes.fromhex("D0CF11E0A1B11AE1") + b"\0" * 16
              + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6
              + struct.pack("<IIIIIIIII", 0, 1, dir_sector, 0, 4096, ENDOFCHAIN, 0, ENDOFCHAIN, 0)
              + struct.pack("<I", fat_sector) + struct.pack("<I", FREESECT) * 108)
    assert len(header) == 512
    directory = (dir_entry("Root Entry", 5, 1, ENDOFCHAIN, 0) + dir_entry("Workbook", 2, NOSTREAM, 0, len(stream))
                 + dir_entry("", 0, NOSTREAM, 0, 0) * 2)
    return (header + stream.ljust(data_sectors * 512, b"\0") + directory
            + b"".join(struct.pack("<I", e) for e in fat))


if __name__ == "__main__":
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "legacy_items.xls")
    with open(out, "wb") as f:
        f.write(compound_file(workbook_stream()))
    print(out)
