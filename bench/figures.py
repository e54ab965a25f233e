#!/usr/bin/env python3
"""One line per figure of a benchmark program's JSON output, beside its reference.

    figures.py PROGRAM RESULT.json

The references are the bare physical operations each program measures in the same run (raw
SQLite, a plain copy, deflate in memory, bare libxlsxwriter, openssl enc, ...): REFERENCES
names, per program, the reference of each figure. A figure without one is printed alone; a
reference is not printed as a figure of its own. The ratio is the figure's time over the
reference's time for the same work (1.0x: as fast as the bare operation).
"""
import json
import sys

# program -> {figure name prefix: reference name}
REFERENCES = {
    "documents": {"Generate": "RawRead"},
    "mailbox": {
        "SendPreparation/compressed:0": "SendFolderCopy",
        "SendPreparation/compressed:1": "SendFolderDeflate",
        "ReceivePostProcessing": "ReceiveBatchCopy",
    },
    "import": {"ConvertFile": "RawInserts"},
    "inbound": {"Apply": "RawUpdate", "ApplyNew": "RawUpdate"},
    "batches": {"WholeCopy": "RawInsert", "OpenWithdrawalChecked": "OpenDetails"},
    "consent": {"GroupedCounts": "TenCounts"},
    "spreadsheet": {"RegisterExport": "BareWorkbook"},
    "inquiry": {"OpenDetails": "ReadEveryRow"},
    "db": {
        "FirstStart": "ExtractBlankReference",
        "NextIdentifier": "UnindexedMaxReference",
        "BatchDetail": "UnindexedDetailReference",
    },
    "crypto": {"BM_SeedEncryptFileInPlace": "BM_OpensslEncEncrypt", "BM_SeedDecryptFileInPlace": "BM_OpensslEncDecrypt"},
    "protocol": {"BM_UploadSendFile": "BM_PlainFileCopy", "BM_DownloadBatch": "BM_PlainFileCopy"},
    "road": {"BM_Road": "BM_RawSqliteInsert"},
}

# Counters worth a look beside the time, in this order.
COUNTERS = ["details/s", "records/s", "rows/s", "pages/s", "pages", "growth_MB", "bytes_per_second", "items_per_second"]

SCALE = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def base(name):
    """The benchmark's name without the suffixes google benchmark adds."""
    for suffix in ("/real_time", "/manual_time"):
        name = name.replace(suffix, "")
    parts = [p for p in name.split("/") if not p.startswith("iterations:")]
    return "/".join(parts)


def seconds(run, key):
    return run[key] * SCALE[run.get("time_unit", "ns")]


def show_time(s):
    if s >= 1:
        return f"{s:8.2f} s "
    if s >= 1e-3:
        return f"{s * 1e3:8.1f} ms"
    return f"{s * 1e6:8.1f} us"


def counters(run):
    out = []
    for c in COUNTERS:
        if c not in run:
            continue
        v = run[c]
        if c == "bytes_per_second":
            out.append(f"{v / 1e6:.1f} MB/s")
        elif c.endswith("/s") or c == "items_per_second":
            out.append(f"{v / 1e3:.1f}k {c.replace('items_per_second', 'items/s')}")
        else:
            out.append(f"{c} {v:.1f}")
    return ", ".join(out)


def main():
    program, path = sys.argv[1], sys.argv[2]
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
    except (OSError, ValueError):
        print(f"{program:11} no figures (nothing ran; see the program's output beside {path})")
        return 1
    runs = {}
    for run in data["benchmarks"]:
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        if run.get("error_occurred"):
            print(f"{program:11} {base(run['name']):34} FAILED: {run.get('error_message', '')}")
            continue
        runs[base(run["name"])] = run
    refs = REFERENCES.get(program, {})
    reference_names = set(refs.values()) - set(refs)
    for name, run in runs.items():
        if name in reference_names:
            continue
        wall, cpu = seconds(run, "real_time"), seconds(run, "cpu_time")
        line = f"{program:11} {name:34} {show_time(wall)} (cpu {show_time(cpu).strip()})"
        extra = counters(run)
        if extra:
            line += f"  {extra}"
        ref_name = next((r for prefix, r in refs.items() if name == prefix or name.startswith(prefix + "/")), None)
        ref = runs.get(ref_name) if ref_name else None
        if ref:
            ref_wall = seconds(ref, "real_time")
            ref_extra = counters(ref)
            line += f"  | ref {ref_name} {show_time(ref_wall).strip()}"
            if ref_extra:
                line += f" ({ref_extra})"
            line += f"  | ratio {wall / ref_wall:.3g}x"
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
