#!/usr/bin/env python3
"""Seed inputs for the fuzz targets: well-formed records of every format (see FuzzRecords.cpp)."""
import os
import sys

out = sys.argv[1]


def put(target, name, data):
    os.makedirs(os.path.join(out, target), exist_ok=True)
    with open(os.path.join(out, target, name), "wb") as f:
        f.write(data)


def pad(fields, length):
    rec = bytearray(b" " * length)
    for offset, value in fields:
        rec[offset:offset + len(value)] = value
    return bytes(rec)


hangul = "가나다".encode("cp949")
long_s = pad([(0, b"S999011"), (7, b"1"), (8, b"D1"), (18, b"1"), (19, b"11"), (21, b"20240520"), (29, b"20240517"),
              (37, b"1009"), (41, b"1234567890123")], 198)
long_d = pad([(0, b"D0000001D1        11"), (20, b"001"), (23, b"004"), (26, b"1112223"), (42, b"0000000001000"),
              (55, b"0000000000000"), (68, "급여".encode("cp949")), (80, b"0"), (94, b"P1"), (114, b"001090507"),
              (149, b"0158"), (153, b"1"), (154, b"Y0000")], 198)
apt_d = long_d[:114] + b"67l0L101  1203 " + long_d[129:]
long_e = pad([(0, b"E0000003"), (8, b"0000001"), (15, b"000000000001000")], 198)
short_s = pad([(0, b"S11D1      "), (13, b"240520240521240517PW12    3019999"), (54, b"090507001"), (68, b"X")], 78)
short_d = pad([(0, b"D"), (9, b"0704"), (13, b"1000"), (28, b"0000010000001000P1"), (57, b"00000000001"),
               (68, b"Y00240520")], 78)
short_e = b"E" + b"0" * 77
crlf = b"\r\n"
put("result_file", "long", b"\x00" + crlf.join([long_s, long_d, long_e]) + crlf)
put("result_file", "apartment", b"\x02" + crlf.join([long_s, apt_d, long_e]) + crlf)
put("result_file", "short", b"\x01" + crlf.join([short_s, short_d, short_e]) + crlf)
put("result_record", "s", long_s)
put("result_record", "d", long_d)
put("result_record", "apt", apt_d)
put("short_record", "s", short_s)
put("short_record", "d", short_d)
put("consent_record", "s", pad([(0, b"S1EW1")], 98))
put("consent_record", "d", pad([(0, b"D000000111"), (10, b"00000003010001"), (26, b"1"), (35, b"20240517"), (43, b"Y0000"),
                               (48, b"N"), (62, b"P1")], 98))
put("account_line", "s", pad([(0, b"S  G1   240517240520"), (20, b"00012345678901103000")], 198))
put("account_line", "d", pad([(0, b"D00012345678901240517"), (21, b"10C1"), (37, b"00000010000000000050000001"),
                              (66, hangul)], 198))
put("account_line", "e", pad([(0, b"E00005000030000000600000000100000000070")], 198))
put("field_text", "hangul", b" " + hangul + b"  ")
put("field_text", "key", b"67l0L")
