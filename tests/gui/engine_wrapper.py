#!/usr/bin/env python3
"""What XBoard starts as an engine: wrapper.py [--direct] STATUS STDERR PROGRAM [ARGS...]

quillmoth enters XBoard mode when its shell reads the word "xboard", so that line goes first,
then everything XBoard sends; with --direct (an engine that speaks the protocol from the start,
as the opponent does) nothing is added. The program's stdout goes straight to XBoard, its stderr to the
file STDERR, and how it ended to the file STATUS ("exit N", "signal N", or "hung after
SIGTERM"). XBoard signals its engine's process: SIGINT is ignored here (the program is not
interrupted through the wrapper); on SIGTERM the wrapper keeps waiting, since the program has
normally been sent "quit" by then, and ends it only if it has not exited within a few seconds.
"""

import os
import signal
import subprocess
import sys
import threading
import time

GRACE_SECONDS = 10


def relay(source_fd, sink):
    try:
        while True:
            data = os.read(source_fd, 4096)
            if not data:
                break
            sink.write(data)
            sink.flush()
    except (BrokenPipeError, OSError):
        pass
    try:
        sink.close()
    except OSError:
        pass


def main():
    args = sys.argv[1:]
    direct = bool(args) and args[0] == "--direct"
    if direct:
        args = args[1:]
    status_file, stderr_file, program = args[0], args[1], args[2:]
    terminated = threading.Event()
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    signal.signal(signal.SIGTERM, lambda *_: terminated.set())
    with open(stderr_file, "ab") as err:
        proc = subprocess.Popen(program, stdin=subprocess.PIPE, stderr=err,
                                preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
    if not direct:
        proc.stdin.write(b"xboard\n")
        proc.stdin.flush()
    threading.Thread(target=relay, args=(0, proc.stdin), daemon=True).start()

    deadline = None
    hung = False
    while True:
        try:
            rc = proc.wait(timeout=0.5)
            break
        except subprocess.TimeoutExpired:
            if not terminated.is_set():
                continue
            if deadline is None:
                deadline = time.monotonic() + GRACE_SECONDS
            elif time.monotonic() > deadline:
                hung = True
                proc.kill()
                rc = proc.wait()
                break
    text = "hung after SIGTERM" if hung else f"exit {rc}" if rc >= 0 else f"signal {-rc}"
    with open(status_file, "a") as f:
        f.write(text + "\n")
    os._exit(rc if rc >= 0 else 128 - rc)


if __name__ == "__main__":
    main()
