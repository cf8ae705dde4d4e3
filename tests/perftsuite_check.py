#!/usr/bin/env python3
"""Runs the program's "perftsuite" on a perft-suite file and checks every mark is ".".

Usage: perftsuite_check.py --exe PATH [--max-depth N] [--work-dir DIR] FILE.epd
  --max-depth N  checks a copy of FILE (written into DIR) without the depth fields
                 beyond N, so that slow builds stay quick.
"""

import argparse
import subprocess
import sys
from pathlib import Path

BANNER = "Quillmoth v2.1.0.QV\n\n> "


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--max-depth", type=int)
    parser.add_argument("--work-dir", type=Path, default=Path.cwd())
    parser.add_argument("suite", type=Path)
    options = parser.parse_args()

    lines = [line.split(" ;") for line in options.suite.read_text().splitlines() if line]
    if options.max_depth is not None:
        lines = [fields[: options.max_depth + 1] for fields in lines]
    suite = options.work_dir / f"{options.suite.stem}.depth{options.max_depth}.epd"
    if options.max_depth is None:
        suite = options.suite.resolve()
    else:
        options.work_dir.mkdir(parents=True, exist_ok=True)
        suite.write_text("".join(" ;".join(fields) + "\n" for fields in lines))

    # Perft uses no hash table, but every line builds a fresh engine: keep its tables small.
    result = subprocess.run(
        [options.exe, "-t", "1"], input=f"perftsuite {suite}\n", capture_output=True, text=True,
        cwd=options.work_dir,
    )
    problems = []
    if result.returncode != 0 or result.stderr:
        problems.append(f"exit status {result.returncode}, stderr: {result.stderr!r}")
    out = result.stdout
    if not out.startswith(BANNER) or not out.endswith("\n> "):
        problems.append(f"unexpected output framing: {out[:80]!r} ... {out[-80:]!r}")
    got = out[len(BANNER):-len("> ")].split("\n")[:-1]
    if len(got) != len(lines):
        problems.append(f"{len(got)} result lines for {len(lines)} positions")
    for fields, line in zip(lines, got):
        prefix = f"FEN '{fields[0]}': "
        marks = line[len(prefix):] if line.startswith(prefix) else None
        if marks != "." * (len(fields) - 1):
            bad = [str(d + 1) for d, mark in enumerate(marks or "") if mark != "."]
            problems.append(f"{line!r}: wrong at depth {', '.join(bad) or '?'}")

    checked = sum(len(fields) - 1 for fields in lines)
    for problem in problems:
        print(problem)
    print(f"{len(lines)} positions, {checked} counts: "
          + ("all right" if not problems else f"{len(problems)} problems"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
