#!/usr/bin/env python3
"""Runs the program on end-to-end transcripts and compares what it writes.

A transcript, tests/e2e/NAME.t, looks like this:

    # comment lines start with '#' and stand only before the first header
    args: -t 1 -m 1        (optional; split as a POSIX shell would, with shlex)
    status: 0              (optional exit status, default 0)
    timeout: 60            (optional, seconds, default 60)
    --- stdin
    ...
    --- stdout
    ...
    --- stderr
    ...
    --- end

Before the first "--- " line only comments, blank lines and the "key: value" lines above
may stand. A section's content is exactly the text between the newline that ends its
header line and the newline that precedes the next "--- " line; when the next header
follows directly, the content is empty. So a stdout of "x\\n> " is written as the lines
"x" and "> " followed by the next header, and a stdout that ends in a newline has an
empty line before the next header. "--- end" closes the last section and must be there.

Sections may come in any order; a missing one means empty stdin, or that the program
must write nothing on that stream.

In a plain stdout/stderr section, a line that is exactly "<<ANY>>" matches any one line
(for diagnostics whose wording differs by platform, such as getopt's). With the modifier
" re" ("--- stdout re"), each expected line is a Python regular expression that must
fullmatch the actual line; either way both sides are compared line by line, so the
number of lines, and whether the text ends in a newline, must agree.

The program runs with working directory tests/data (transcripts name fixture files
relatively to it) and the caller's environment, unchanged.

Usage: run_transcript.py --exe PATH [--wrapper CMD] FILE.t...
  --wrapper CMD  runs "CMD PATH args" instead (e.g. "wine"); CR LF line ends of the
                 output are then read as LF before comparing.
Exit status: 0 when every transcript passes, 1 when one fails, 2 for a malformed one.
"""

import argparse
import difflib
import re
import shlex
import subprocess
import sys
from pathlib import Path

DATA_DIR = Path(__file__).resolve().parent / "data"
SECTIONS = ("stdin", "stdout", "stderr")
KEYS = ("args", "status", "timeout")
ANY_LINE = "<<ANY>>"


class TranscriptError(Exception):
    pass


def parse(path):
    lines = path.read_text(encoding="utf-8").split("\n")
    script = {"args": [], "status": 0, "timeout": 60.0, "sections": {}}
    i = 0
    while i < len(lines) and not lines[i].startswith("--- "):
        line = lines[i]
        i += 1
        if not line.strip() or line.startswith("#"):
            continue
        key, sep, value = line.partition(":")
        if not sep or key not in KEYS:
            raise TranscriptError(f"line {i}: expected a comment, {', '.join(KEYS)} or a section")
        value = value.strip()
        try:
            if key == "args":
                script["args"] = shlex.split(value)
            elif key == "status":
                script["status"] = int(value)
            else:
                script["timeout"] = float(value)
        except ValueError as error:
            raise TranscriptError(f"line {i}: {error}") from None
    if i == len(lines):
        raise TranscriptError("no sections")

    while True:
        header = lines[i][4:].split()
        if header == ["end"]:
            break
        if not header or header[0] not in SECTIONS or header[1:] not in ([], ["re"]):
            raise TranscriptError(f"line {i + 1}: unknown section header '{lines[i]}'")
        name, regex = header[0], header[1:] == ["re"]
        if name == "stdin" and regex:
            raise TranscriptError(f"line {i + 1}: stdin takes no modifier")
        if name in script["sections"]:
            raise TranscriptError(f"line {i + 1}: second {name} section")
        j = i + 1
        while j < len(lines) and not lines[j].startswith("--- "):
            j += 1
        if j == len(lines):
            raise TranscriptError("missing '--- end'")
        script["sections"][name] = ("\n".join(lines[i + 1:j]), regex)
        i = j
    return script


def line_matches(pattern, line, regex):
    if regex:
        return re.fullmatch(pattern, line) is not None
    return pattern == line or pattern == ANY_LINE


def matches(expected, actual, regex):
    want, got = expected.split("\n"), actual.split("\n")
    return len(want) == len(got) and all(
        line_matches(pattern, line, regex) for pattern, line in zip(want, got))


def diff(name, expected, actual, regex):
    # Expected lines that match their actual line are shown as that line, so the diff
    # points at the lines that fail only.
    want, got = expected.split("\n"), actual.split("\n")
    shown = [line if line_matches(pattern, line, regex) else pattern
             for pattern, line in zip(want, got)] + want[len(got):]
    label = f"expected {name}" + (" (regular expressions)" if regex else "")
    text = "\n".join(difflib.unified_diff(shown, got, fromfile=label,
                                          tofile=f"actual {name}", lineterm=""))
    if expected.endswith("\n") != actual.endswith("\n"):
        text += "\n(the texts differ in their final newline)"
    return text


def run(path, exe, wrapper):
    script = parse(path)
    stdin = script["sections"].get("stdin", ("", False))[0]
    command = shlex.split(wrapper) + [exe] + script["args"]
    try:
        result = subprocess.run(
            command,
            input=stdin.encode("utf-8"),
            capture_output=True,
            cwd=DATA_DIR,
            timeout=script["timeout"],
        )
    except subprocess.TimeoutExpired:
        return [f"timed out after {script['timeout']:g} s"]

    failures = []
    if result.returncode != script["status"]:
        failures.append(f"exit status {result.returncode}, expected {script['status']}")
    for name, data in (("stdout", result.stdout), ("stderr", result.stderr)):
        actual = data.decode("utf-8", errors="backslashreplace")
        if wrapper:
            actual = actual.replace("\r\n", "\n")
        expected, regex = script["sections"].get(name, ("", False))
        if not matches(expected, actual, regex):
            failures.append(f"{name} differs:\n" + diff(name, expected, actual, regex))
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--exe", required=True, help="the program to run")
    parser.add_argument("--wrapper", default="", help="command that runs the program")
    parser.add_argument("transcripts", nargs="+", type=Path)
    options = parser.parse_args()
    exe = str(Path(options.exe).resolve())

    status = 0
    for path in options.transcripts:
        try:
            failures = run(path, exe, options.wrapper)
        except (TranscriptError, OSError) as error:
            print(f"ERROR {path}: {error}")
            status = max(status, 2)
            continue
        if failures:
            print(f"FAIL {path}")
            for failure in failures:
                print("  " + failure.replace("\n", "\n  ").rstrip("\n"))
            status = max(status, 1)
        else:
            print(f"ok   {path}")
    return status


if __name__ == "__main__":
    sys.exit(main())
