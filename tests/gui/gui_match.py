#!/usr/bin/env python3
"""Plays quillmoth against Fairy-Max under the real XBoard GUI and checks the games.

XBoard (-noGUI, under Xvfb) referees a short match at a fast time control. The test fails when
a game is missing, when XBoard holds a forfeit, a false claim or a time loss against quillmoth,
when an engine exits unexpectedly, when quillmoth writes anything to stderr or exits badly, or
when its log file shows that it misread a GUI command. Prints quillmoth's W-D-L at the end.

XBoard 4.9.1 neither exits after a match without -xexit nor notices an engine that died, so the
whole run sits in a session of its own under a hard timeout, and only that process group is
ever killed.

QM_GUI_STANDIN=/path/to/engine plays that XBoard engine in quillmoth's place (to prove the
harness without quillmoth); the checks of quillmoth's log file are then skipped.
"""

import argparse
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import time

SKIP = 77  # ctest's SKIP_RETURN_CODE: the GUI or the opponent is not installed

FORBIDDEN = [
    "Forfeit due to invalid move",
    "Forfeit due to illegal move",
    "False illegal-move claim",
    "False win claim",
    "False draw claim",
    "wins on time",
    "flag fell",
    "exited unexpectedly",
]

# First words of the lines XBoard sends that the engine carries out; anything else it receives
# must only be noted in its log as unrecognized.
KNOWN_COMMANDS = {
    "protover", "accepted", "rejected", "new", "setboard", "go", "?", "force", "ping", "level",
    "time", "otim", "sd", "undo", "remove", "post", "nopost", "hard", "verbose", "quit",
}
# Commands XBoard is known to send that the engine does not implement.
EXPECTED_UNRECOGNIZED = {"xboard", "random", "easy", "computer", "memory", "result", "white", "black"}

MOVE_SHAPE = re.compile(r"^[a-h][1-8][a-h][1-8].?$")


def find_program(name):
    return shutil.which(name) or shutil.which(name, path="/usr/games")


def kill_group(proc):
    """Ends the session the run was started in, and nothing else."""
    for sig, wait in ((signal.SIGTERM, 3), (signal.SIGKILL, 3)):
        try:
            os.killpg(proc.pid, sig)
        except ProcessLookupError:
            return
        deadline = time.monotonic() + wait
        while time.monotonic() < deadline:
            try:
                os.killpg(proc.pid, 0)
            except ProcessLookupError:
                return
            time.sleep(0.1)


def parse_pgn(text):
    """Returns the games as dicts of their tags plus 'moves' (the movetext)."""
    games = []
    current = None
    for line in text.splitlines():
        m = re.match(r'^\[(\w+) "(.*)"\]\s*$', line)
        if m:
            if current is None or current["moves"].strip():
                current = {"moves": ""}
                games.append(current)
            current[m.group(1)] = m.group(2)
        elif current is not None:
            current["moves"] += line + "\n"
    return games


def check_log(log_text):
    """Faults in the engine's log file: a GUI command it failed to carry out, a line of the
    harmless unimplemented kind that got no note, or a run that never saw its quit."""
    faults = []
    received = []
    notes = []
    starts = 0
    after_start = False
    for line in log_text.splitlines():
        if line.startswith(">> "):
            # The engine logs the shell's own "xboard" as it starts; XBoard's comes next.
            if not (after_start and line == ">> xboard"):
                received.append(line[3:])
            after_start = False
        elif line.startswith("## unrecognized command '") and line.endswith("'"):
            notes.append(line[len("## unrecognized command '"):-1])
        elif line.startswith("## [") and "Quillmoth" in line:
            starts += 1
            after_start = True
    if starts == 0:
        faults.append("the log file holds no XBoard-mode start")
    pending = {}
    for r in received:
        words = r.split()
        first = words[0] if words else ""
        if first in EXPECTED_UNRECOGNIZED:
            pending[r] = pending.get(r, 0) + 1
    for n in notes:
        words = n.split()
        first = words[0] if words else ""
        if first in KNOWN_COMMANDS or MOVE_SHAPE.match(first):
            faults.append(f"a command the engine implements was noted as unrecognized: '{n}'")
        elif first not in EXPECTED_UNRECOGNIZED:
            faults.append(f"an unexpected command from XBoard: '{n}'")
        if pending.get(n):
            pending[n] -= 1
    for r, count in pending.items():
        if count:
            faults.append(f"'{r}' was received but not noted as unrecognized")
    seen = {r.split()[0] for r in received if r.split()}
    for word in ("random", "easy", "computer", "result"):
        if word not in seen:
            faults.append(f"XBoard never sent '{word}': the log check proved nothing about it")
    if starts and (not received or received[-1] != "quit"):
        faults.append("the last line the engine received was not 'quit' "
                      f"(it was '{received[-1] if received else ''}')")
    return faults


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--engine", required=True, help="the quillmoth program")
    ap.add_argument("--out", required=True, help="directory for the PGN, logs and debug file")
    ap.add_argument("--games", type=int, default=4)
    ap.add_argument("--mps", type=int, default=40, help="moves per time control")
    ap.add_argument("--tc", default="0:10", help="time per control, XBoard's -tc")
    ap.add_argument("--timeout", type=int, default=0,
                    help="hard limit in seconds for the whole match (0: from the time control)")
    ap.add_argument("--opponent", default="fairymax")
    args = ap.parse_args()

    standin = os.environ.get("QM_GUI_STANDIN", "")
    engine = find_program(standin) if standin else os.path.abspath(args.engine)
    xboard = find_program("xboard")
    xvfb_run = find_program("xvfb-run")
    opponent = find_program(args.opponent)
    missing = [n for n, p in (("xboard", xboard), ("xvfb-run", xvfb_run),
                              (args.opponent, opponent)) if not p]
    if missing:
        print("skipped: not installed: " + ", ".join(missing))
        return SKIP
    if not engine or not os.access(engine, os.X_OK):
        print(f"FAIL: no engine program at '{standin or args.engine}'")
        return 1

    out = os.path.abspath(args.out)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    pgn = os.path.join(out, "games.pgn")
    debug = os.path.join(out, "xboard.debug")
    log_file = os.path.join(out, "quillmoth.log")
    err_file = os.path.join(out, "quillmoth.stderr")
    status_file = os.path.join(out, "quillmoth.status")
    open(err_file, "w").close()
    wrapper = [sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                            "engine_wrapper.py"), status_file, err_file, engine]
    if not standin:
        wrapper += ["-t", "16", "-m", "1", "-l", log_file]

    minutes, _, seconds = args.tc.rpartition(":")
    control = int(minutes or 0) * 60 + int(seconds)
    # A long game of 160 moves a side, both clocks run out fully, plus start-up and pauses.
    timeout = args.timeout or args.games * (2 * control * (160 // args.mps + 1) + 10) + 60

    cmd = [
        xvfb_run, "-a", xboard, "-noGUI", "-xexit", "-saveSettingsOnExit", "false",
        "-fcp", " ".join(shlex.quote(w) for w in wrapper), "-fd", out,
        "-scp", opponent, "-sd", out,
        "-matchMode", "true", "-matchGames", str(args.games), "-matchPause", "1000",
        "-mps", str(args.mps), "-tc", args.tc, "-inc", "-1",
        "-autoCallFlag", "true", "-testClaims", "true", "-checkMates", "true",
        "-materialDraws", "true", "-trivialDraws", "false",
        "-ruleMoves", "50", "-repeatsToDraw", "3", "-xponder", "-smpCores", "1",
        "-defaultHashSize", "16", "-soundProgram", "", "-pgnExtendedInfo", "true",
        "-sgf", pgn, "-debug", "-nameOfDebugFile", debug,
    ]
    env = dict(os.environ, HOME=out)  # keeps XBoard's settings file out of the real home
    print(f"match: {args.games} games at {args.mps} moves in {args.tc}, timeout {timeout} s, "
          f"engine {engine}, opponent {opponent}", flush=True)
    started = time.monotonic()
    with open(os.path.join(out, "xboard.out"), "w") as xout:
        proc = subprocess.Popen(cmd, cwd=out, env=env, stdin=subprocess.DEVNULL, stdout=xout,
                                stderr=subprocess.STDOUT, start_new_session=True)
        faults = []
        try:
            rc = proc.wait(timeout=timeout)
            if rc != 0:
                faults.append(f"XBoard exited with status {rc}")
        except subprocess.TimeoutExpired:
            faults.append(f"the match did not end within {timeout} s")
        finally:
            kill_group(proc)
            proc.wait()
    elapsed = time.monotonic() - started

    text = open(pgn, errors="replace").read() if os.path.exists(pgn) else ""
    games = parse_pgn(text)
    xboard_out = open(os.path.join(out, "xboard.out"), errors="replace").read()
    for phrase in FORBIDDEN + ["Broken pipe"]:
        if phrase in xboard_out:
            faults.append(f"XBoard said '{phrase}' (see xboard.out)")
    if len(games) < args.games:
        faults.append(f"only {len(games)} of {args.games} games are in the PGN")

    wins = draws = losses = 0
    notes = []
    for index, g in enumerate(games):
        # XBoard's first engine has White in the first game and the colours alternate.
        try:
            game_number = int(g.get("Round", index + 1))
        except ValueError:
            game_number = index + 1
        ours_white = game_number % 2 == 1
        if not standin and ours_white != g.get("White", "").startswith("Quillmoth"):
            faults.append(f"game {game_number}: quillmoth did not play the colour expected")
            ours_white = not ours_white
        result = g.get("Result", "*")
        if result == "1/2-1/2":
            draws += 1
        elif result in ("1-0", "0-1"):
            if (result == "1-0") == ours_white:
                wins += 1
            else:
                losses += 1
        else:
            faults.append(f"game {game_number} has no result ({result})")
        # The side a forfeit or a false claim is held against loses the game. The opponent's own
        # faults (Fairy-Max can overstep its clock on a loaded machine) are shown, not failed.
        ours_lost = result == ("0-1" if ours_white else "1-0")
        for phrase in FORBIDDEN:
            if phrase in g["moves"]:
                text = (f"game {game_number}: '{phrase}' "
                        f"({g.get('White', '?')} - {g.get('Black', '?')} {result})")
                if ours_lost or result not in ("1-0", "0-1"):
                    faults.append(text)
                else:
                    notes.append(text + ", against the opponent")
        reason = re.findall(r"\{([^{}]*)\}\s*(?:1-0|0-1|1/2-1/2|\*)\s*$", g["moves"])
        print(f"game {game_number}: {g.get('White', '?')} - {g.get('Black', '?')} {result}"
              f"{' {' + reason[-1] + '}' if reason else ''}")

    err = open(err_file, errors="replace").read()
    if err.strip():
        faults.append("the engine wrote to stderr:\n" + err[:4000])
    statuses = open(status_file).read().splitlines() if os.path.exists(status_file) else []
    if not statuses:
        faults.append("the engine's end was not recorded (its wrapper was killed)")
    for s in statuses:
        if s != "exit 0":
            faults.append(f"the engine ended with '{s}'")
    if not standin:
        if os.path.exists(log_file):
            faults.extend(check_log(open(log_file, errors="replace").read()))
        else:
            faults.append("quillmoth wrote no log file")

    name = "stand-in" if standin else "quillmoth"
    print(f"{name} W-D-L: {wins}-{draws}-{losses} in {len(games)} games, {elapsed:.0f} s; "
          f"files in {out}")
    for n in notes:
        print("note: " + n)
    for f in faults:
        print("FAIL: " + f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
