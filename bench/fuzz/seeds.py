#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets (bench/fuzz/corpus/<target>/): well-formed inputs of
every format as our own writers and tests produce them, and a few damaged ones. The corpus is
committed; run this again after a format changes:  python3 bench/fuzz/seeds.py [FOLDER]
The .xls seed is converted from the .xlsx one once (soffice) and committed as it is."""
import io
import os
import struct
import sys
import zipfile

here = os.path.dirname(os.path.abspath(__file__))
out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "corpus")


def put(target, name, data):
    os.makedirs(os.path.join(out, target), exist_ok=True)
    with open(os.path.join(out, target, name), "wb") as f:
        f.write(data)


def cp(text):
    return text.encode("cp949")


def pad(fields, length):
    rec = bytearray(b" " * length)
    for offset, value in fields:
        rec[offset:offset + len(value)] = value
    return bytes(rec)


def field(value, length):
    return value[:length].ljust(length, b" ")


crlf = b"\r\n"

# Inbound records (FuzzRecords.cpp).
hangul = cp("가나다")
long_s = pad([(0, b"S999011"), (7, b"1"), (8, b"D1"), (18, b"1"), (19, b"11"), (21, b"20240520"), (29, b"20240517"),
              (37, b"1009"), (41, b"1234567890123")], 198)
long_d = pad([(0, b"D0000001D1        11"), (20, b"001"), (23, b"004"), (26, b"1112223"), (42, b"0000000001000"),
              (55, b"0000000000000"), (68, cp("급여")), (80, b"0"), (94, b"P1"), (114, b"001090507"),
              (149, b"0158"), (153, b"1"), (154, b"Y0000")], 198)
apt_d = long_d[:114] + b"67l0L101  1203 " + long_d[129:]
long_e = pad([(0, b"E0000003"), (8, b"0000001"), (15, b"000000000001000")], 198)
short_s = pad([(0, b"S11D1      "), (13, b"240520240521240517PW12    3019999"), (54, b"090507001"), (68, b"X")], 78)
short_d = pad([(0, b"D"), (9, b"0704"), (13, b"1000"), (28, b"0000010000001000P1"), (57, b"00000000001"),
               (68, b"Y00240520")], 78)
short_e = b"E" + b"0" * 77
put("result_file", "long", b"\x00" + crlf.join([long_s, long_d, long_e]) + crlf)
put("result_file", "apartment", b"\x02" + crlf.join([long_s, apt_d, long_e]) + crlf)
put("result_file", "short", b"\x01" + crlf.join([short_s, short_d, short_e]) + crlf)
put("result_file", "cut", b"\x00" + crlf.join([long_s, long_d[:90]]))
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
put("field_text", "half", b"ab\xb0")

# INI files: CP949, CR LF, comments and a line the code page cannot read.
put("ini_file", "settings", crlf.join([b"; " + cp("설정"), b"[EnvSetup]", b"SendDir=C:\\FbTarn\\Send\\", b"Retry=3",
                                       b"AutoDial=1", b"", b"[Pelto]", b"Name=" + cp("가온은행"), b"Raw=\x01\x02", b""]))
put("ini_file", "odd", b"[A]\nkey = value \n[ B ]\n=empty\nnokey\n[a]\nKEY=second\n\xff\xfe broken\r\n[FUZZ]\nkey=old\n")

# Modem scripts: ours as shipped, and damaged ones.
scripts = os.path.join(here, "..", "..", "library", "dialup", "scripts")
for name in ("SEND_HII.SCR", "RECV_K7X.SCR", "RSLT_LEA.SCR"):
    with open(os.path.join(scripts, name), "rb") as f:
        put("script_file", name, f.read())
put("script_file", "bad", b'LABEL: start\r\nSENDSTR "AT|\r\nWAITSTR "" OK # note\r\nJUMP start\r\nNOSUCH 1\r\n')


# Payroll files: a header, 80-byte records without line breaks, a closing record.
def pay_record(number, bank, name, account, amount, kind=b"22"):
    return kind + field(number, 7) + field(bank, 2) + b"XXXX" + field(cp(name), 8) + b"YYYYYYYYY" + field(account, 15) + \
        b"ZZZ" + field(amount, 8)


pay_header = field(b"11" + field(cp("가 온 시 청 "), 34), 80)
put("payroll_file", "valid", pay_header + pay_record(b"0000001", b"11", "홍길동", b"12345678901234", b"00150000") +
    pay_record(b" 000002", b" 4", "김철수A", b" 110222333444", b"  987654") +
    pay_record(b"0000003", b"33", "합계", b"", b"01137654", b"33"))
put("payroll_file", "blank_header", b" " * 80 + pay_record(b"0000001", b"11", "홍길동", b"12345678901", b"00010000"))
put("payroll_file", "short", pay_header + pay_record(b"1", b"11", "가", b"1", b"1")[:50])

# Fixed-width customer files: the first byte picks the record length (line, 1, 7, 78, 200).
put("text_records", "lines", b"\x00" + crlf.join([cp("이름      은행 계좌번호        금액"), cp("홍길동    11   12345678901     1000"),
                                                  b"", b"\t\x00 ", cp("김철수") + b"\xb0"]) + crlf)
put("text_records", "blocks", b"\x03" + b"".join(pad([(0, b"D"), (1, cp("홍길동")), (20, b"11"), (30, b"12345678901")], 78)
                                                 for _ in range(3)) + b"\r\n" + b"tail")


# Workbooks: a minimal .xlsx as our writer lays it out, with shared strings, numbers, a date.
def xlsx(sheet_rows, shared):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                   '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
                   '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
                   '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
                   '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
                   '</Types>')
        z.writestr("_rels/.rels", '<?xml version="1.0" encoding="UTF-8"?>\n'
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
                   '</Relationships>')
        z.writestr("xl/workbook.xml", '<?xml version="1.0" encoding="UTF-8"?>\n'
                   '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
                   'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
                   '<bookViews><workbookView activeTab="0"/></bookViews>'
                   '<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>')
        z.writestr("xl/_rels/workbook.xml.rels", '<?xml version="1.0" encoding="UTF-8"?>\n'
                   '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
                   '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
                   '<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>'
                   '</Relationships>')
        z.writestr("xl/styles.xml", '<?xml version="1.0" encoding="UTF-8"?>\n'
                   '<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                   '<numFmts count="1"><numFmt numFmtId="164" formatCode="0000"/></numFmts>'
                   '<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/>'
                   '<xf numFmtId="164" applyNumberFormat="1"/></cellXfs></styleSheet>')
        z.writestr("xl/sharedStrings.xml", '<?xml version="1.0" encoding="UTF-8"?>\n'
                   '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="%d" uniqueCount="%d">%s</sst>'
                   % (len(shared), len(shared), "".join("<si><t>%s</t></si>" % s for s in shared)))
        z.writestr("xl/worksheets/sheet1.xml", '<?xml version="1.0" encoding="UTF-8"?>\n'
                   '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>%s</sheetData></worksheet>'
                   % sheet_rows)
    return buf.getvalue()


book = xlsx('<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c></row>'
            '<row r="2"><c r="A2" t="s"><v>3</v></c><c r="B2" s="2"><v>11</v></c><c r="C2"><v>150000.5</v></c>'
            '<c r="D2" s="1"><v>45432</v></c><c r="E2" t="inlineStr"><is><t>메모</t></is></c>'
            '<c r="F2" t="str"><f>A2</f><v>홍길동</v></c><c r="G2" t="b"><v>1</v></c></row>'
            '<row r="5"><c r="L5" t="e"><v>#N/A</v></c></row>',
            ["이름", "은행", "금액", "홍길동"])
put("workbook", "book.xlsx", book)
put("workbook", "cut.xlsx", book[: len(book) // 2])
put("workbook", "compound", b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + b"\x00" * 504)


# Zip archives as the backup writes them (bare names, deflated), one with names that climb.
def zipped(entries):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            z.writestr(name, data)
    return buf.getvalue()


put("zip_archive", "backup", zipped([("TDM1.DB", b"SQLite format 3\x00" + b"\x00" * 200), ("Pelto.ini", b"[A]\r\nB=1\r\n")]))
put("zip_archive", "climbing", zipped([("../../escape.txt", b"x"), ("/abs/path.txt", b"y"), ("dir/", b""),
                                       ("a/b/c.txt", b"z" * 5000)]))
put("zip_archive", "bomb", zipped([("big", b"\x00" * 3000000)]))


# Result lists: 88 characters and CR LF per record.
def result_record(name, form, partner, send, recv, count, size, error):
    return field(name, 6) + field(form, 4) + field(partner, 10) + field(send, 10) + field(recv, 10) + field(count, 6) + \
        field(size, 10) + field(error, 32)


put("result_list", "rptedi", crlf.join([result_record(b"EW1", b"0001", b"BANK001", b"0811050903", b"0811050910", b"1", b"200", b""),
                                        result_record(b"EW2", b"0001", b"BANK001", b"0811050903", b"", b"1", b"200", b""),
                                        result_record(b"EW3", b"0001", b"BANK002", b"0811050903", b"", b"1", b"200",
                                                      cp("수신거부"))]) + crlf)
put("result_list", "short", b"EW1  0001BANK001   08110509\r\n\r\n")


# Envelope headers: "<<NEHEAD>>", "1", type, size, packed size or blanks, sender, name, count, receivers.
def envelope(sender, name, body, receivers=(b"EDI0001",), kind=b"N", packed=None):
    head = b"<<NEHEAD>>1" + kind + b"%010d" % len(body) + (b"%010d" % packed if packed is not None else b" " * 10) + \
        field(sender, 10) + field(name, 6) + b"%03d" % len(receivers) + b"".join(field(r, 10) for r in receivers)
    return head + crlf + body


batch = envelope(b"BANK001", b"EW1", long_s + crlf + long_d + crlf) + envelope(b"UPGRADE", b"INFOR", cp("공지")) + \
    envelope(b"UPGRADE", b"UPREG", b"S COMM/HOST-IP0=10.1.2.3\r\n")
put("receive_batch", "batch", batch)
put("receive_batch", "names", envelope(b"BANK001", b"../x", b"a") + envelope(b"UPGRADE", b"/etc", b"b") +
    envelope(b"BANK001", b"EW1", b"body beyond", kind=b"N")[:-4])
put("receive_batch", "old", b"<<HEADER>>" + field(b"BANK001", 10) + field(b"EW1", 6) + b"001" + b"EDI0001 " + crlf + b"x")
put("server_envelope", "send", envelope(b"EDI0001", b"EW1", long_s + crlf, (b"BANK001", b"BANK002")) +
    envelope(b"EDI0001", b"EB1", b"\x00\x01binary", kind=b"B"))
put("server_envelope", "compressed", envelope(b"EDI0001", b"EW1", b"\x1f\x8b\x08\x00" + b"\x00" * 12, kind=b"C", packed=100))
put("server_envelope", "lowercase", b"<<nehead>>1N0000000003          EDI0001   EW1   001BANK001   \r\nabc")

# UPREG.DAT and the registry store.
put("registry_update", "upreg", b"S COMM/HOST-IP0=10.1.2.3\r\nI COMM/HOST-PORT0=7400\r\nX COMM/PORT=COM9\r\n"
    b"S USERINFO/APPTYPECODE=KEX\r\nS ..\\..\\Other/NAME=v\r\nS broken line\r\nS SERVERKEYS/127.0.0.1:7324=AAAA\r\n"
    b"I COMM/HOST-PORT1=99999999999\r\nS USERINFO/PASSWD=" + cp("비밀") + b"\r\n")
put("registry_file", "store", "; FbTarn registry store (UTF-8). Edit with fbtarn-cli reg.\n\n[Software\\FbTarn.exe\\TESSEL32\\COMM]\n"
    '"HOST-IP0"="10.1.2.3"\n"HOST-PORT0"=dword:00001cf4\n"Key"=hex:01,02,ff\n\n[Software\\FbTarn.exe\\TESSEL32\\USERINFO]\n'
    '"Name"="가온 \\"은행\\" \\\\"\n'.encode("utf-8"))
put("registry_file", "damaged", b"[Software\\A]\n\"x\"=dword:zz\n\"y\"=hex:1\n[\n")

# Protocol documents as both ends write them.
prolog = b'<?xml version="1.0" encoding="KSC5601"?>\n'


def doc(root, fields):
    return prolog + b"<" + root + b">\n" + b"".join(b"\t<" + k + b">" + v + b"</" + k + b">\n" for k, v in fields) + \
        b"</" + root + b">"


ack = doc(b"ACK", [(b"TYPE", b"ACK"), (b"CODE", b"00"), (b"MSG", cp("성공"))])
key_reply = doc(b"REPLY", [(b"NAME", b"GET_SERVERKEY"), (b"TYPE", b"ACK"), (b"CODE", b"00"), (b"MSG", b""),
                           (b"FILENAME", b"SERVER.KEY"), (b"FILESIZE", b"258")])
login = doc(b"AUTHREQUEST", [(b"NAME", b"LOGIN"), (b"LOGINID", b"KEX"), (b"CONDITION", b"<USERID>EDI0001</USERID><PASSWD>pw</PASSWD>")])
put("xml_field", "ack", ack)
put("xml_field", "reply", key_reply)
put("xml_field", "login", login)
put("xml_field", "unclosed", b"<TYPE> ACK <CODE>01</TYPE><MSG>\xb0")


def frame(payload):
    return b"size:%010d" % len(payload) + payload


# A 1024-bit key on the wire: bit count, modulus and exponent right-aligned in 128 bytes each.
modulus = bytes([0xC3]) + bytes((i * 37 + 11) % 256 for i in range(126)) + bytes([0x01])
wire = struct.pack(">H", 1024) + modulus + b"\x00" * 125 + b"\x01\x00\x01"
weak = struct.pack(">H", 1024) + modulus + b"\x00" * 127 + b"\x01"
# First byte: the request (low two bits) and the pins (4: another key remembered, 8: no pins).
put("protocol_client", "receive", b"\x00" + frame(key_reply) + wire + frame(ack) + frame(ack))
put("protocol_client", "pinned", b"\x07" + frame(key_reply) + wire + frame(ack) + frame(ack))
put("protocol_client", "weak", b"\x09" + frame(key_reply) + weak)
put("protocol_client", "nak", b"\x01" + frame(doc(b"ACK", [(b"TYPE", b"NAK"), (b"CODE", b"01"), (b"MSG", cp("서버 오류"))])))
put("protocol_client", "bad_prefix", b"\x02size:00000000x9" + b"a" * 10)
put("server_frames", "requests", frame(login) + frame(b"raw5") + b"abcd" + frame(ack))
put("server_frames", "huge", b"size:9999999999")
put("server_frames", "short", b"size:0000000100" + b"x" * 10)
put("crypto_packet", "plain", ack)
put("crypto_packet", "blocks", bytes(range(33)))

# Customer records through the field rules: the first byte picks deposit, withdrawal or apartment.
transfer = field(b"11", 3) + field(b"P001", 10) + field(cp("홍길동"), 10) + field(b"123-45-678901", 15) + \
    field(cp("1,234,500원"), 14) + b"01" + field(cp("월급"), 20)
put("layout_fields", "deposit", b"\x00" + transfer + b"\n" + field(b"77", 3) + b"P002" + b"\n" + transfer[:30])
put("layout_fields", "withdrawal", b"\x01" + transfer.replace(b"01" + field(cp("월급"), 20), b"02" + b" " * 20) + b"\r\n")
put("layout_fields", "apartment", b"\x02" + field(b"101", 4) + field(b"1203", 4) + field(cp("홍길동"), 10) + b"11 " +
    field(b"12345678901", 15) + field(b"5000001", 14) + field(cp("예금주"), 10) + b"01\n")

# Scripts run against a modem: the script, NUL, then what the modem and the host answer.
answers = b"OK\r\nOK\r\nOK\r\nCONNECT 9600\r\nlogin:\r\nPassword:\r\nREADY\r\nACK\r\nOK\r\nNO CARRIER\r\n"
for name in ("SEND_HII.SCR", "RECV_K7X.SCR", "RSLT_LEA.SCR", "SDRV_LEA.SCR"):
    with open(os.path.join(scripts, name), "rb") as f:
        put("script_run", name, f.read() + b"\x00" + answers)
put("script_run", "loop", b"LABEL start 3\r\nSENDSTR \"AT|\"\r\nWAITSTR OK\r\nJUMP start\r\n\x00" + b"BUSY\r\n")

# The operator's version document.
put("version_document", "document", b"# " + cp("운영") + b"\r\nVERSION=4.0.0.5\r\nPACKAGE=fbtarn_4.0.0.5_amd64.deb\r\nFILES=2\r\n"
    b"FILE=fbtarn_4.0.0.5_amd64.deb\r\nfile=readme.txt\r\n")
put("version_document", "odd", b"version = 4.0.0.10\npackage=a;b=c[QK]\nFILES=x\nFILE=\n")

# Send-folder documents: the first byte sets header generation (1), header check (2), error
# check (4), compression (8), a binary registration (16) and the registered name (32).
put("send_folder", "headed", b"\x02" + envelope(b"EDI0001", b"EW1", long_s + crlf + long_d + crlf))
put("send_folder", "registered", b"\x21" + long_s + crlf + long_d + crlf)
put("send_folder", "compressed", b"\x0e" + envelope(b"EDI0001", b"EW1", b"abc") + envelope(b"EDI0001", b"EW2", b"") + b"junk")
put("send_folder", "old", b"\x06<<HEADER>>" + field(b"EDI0001", 10) + field(b"EW1", 6) + b"002" + b"BANK001 BANK002 " + crlf + b"x")
