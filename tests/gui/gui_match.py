#!/usr/bin/env python3
"""Plays quillmoth against HoiChess under the real XBoard GUI and checks the games.

XBoard (-noGUI, under Xvfb) referees short matches at fast time controls. Each --match names a
control and the positions to start from: every position is one XBoard instance that plays two
games from it, one with each colour; several instances run at once (--concurrency). The test
fails when a game is missing, when XBoard holds a forfeit, a false claim or a time loss against
quillmoth, when quillmoth exits unexpectedly, writes anything to stderr or exits badly, or when
its log file shows that it misread a GUI command. Prints quillmoth's W-D-L at the end.

The opponent is not on trial: an instance whose opponent died is played again from the start
(a few times at most; then it is only reported).

XBoard 4.9.1 neither exits after a match without -xexit nor notices an engine that died, so each
instance sits in a session of its own under a hard timeout, and only that process group is
ever killed.

QM_GUI_STANDIN=/path/to/engine plays that XBoard engine in quillmoth's place (to prove the
harness without quillmoth); the checks of quillmoth's log file are then skipped.
"""

import argparse
import concurrent.futures
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import time

SKIP = 77  # ctest's SKIP_RETURN_CODE: the GUI or the opponent is not installed
GAMES_PER_POSITION = 2  # one with each colour
ATTEMPTS = 3  # plays of an instance whose opponent keeps dying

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


def parse_match(text):
    """MPS/BASE[+INC][@P,P,...]: moves per control (0: none), XBoard's -tc, the increment in
    seconds, and the positions by line number in the openings file (0: the start position)."""
    m = re.fullmatch(r"(\d+)/([\d:]+)(?:\+([\d.]+))?(?:@([\d,]+))?", text)
    if not m:
        raise argparse.ArgumentTypeError(f"bad match '{text}'")
    mps, tc, inc, positions = m.groups()
    return {"mps": int(mps), "tc": tc, "inc": inc,
            "positions": [int(p) for p in positions.split(",")] if positions else [0]}


def read_openings(path):
    if not path:
        return []
    lines = [line.strip() for line in open(path)]
    return [line for line in lines if line and not line.startswith("#")]


def seconds_of(tc):
    minutes, _, seconds = tc.rpartition(":")
    return int(minutes or 0) * 60 + int(seconds)


def describe(match, position):
    control = (f"{match['mps']} moves in {match['tc']}" if match["mps"]
               else f"sudden death {match['tc']}" + (f" + {match['inc']} s" if match["inc"] else ""))
    return f"{control}, " + (f"opening {position}" if position else "start position")


def play(job, attempt):
    """One XBoard instance: two games from one position. Returns the files it left."""
    out = os.path.join(job["out"], f"attempt{attempt}")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    files = {name: os.path.join(out, name) for name in (
        "games.pgn", "xboard.debug", "xboard.out", "quillmoth.log", "quillmoth.stderr",
        "quillmoth.status", "opponent.stderr", "opponent.status", "positions.fen")}
    for name in ("quillmoth.stderr", "opponent.stderr"):
        open(files[name], "w").close()
    wrapper = [sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                            "engine_wrapper.py")]
    first = wrapper + [files["quillmoth.status"], files["quillmoth.stderr"], job["engine"]]
    if not job["standin"]:
        first += ["-t", "16", "-m", "1", "-l", files["quillmoth.log"]]
    second = wrapper + ["--direct", files["opponent.status"], files["opponent.stderr"],
                        job["opponent"]]
    match = job["match"]
    if match["mps"]:
        control = ["-mps", str(match["mps"]), "-tc", match["tc"], "-inc", "-1"]
    else:
        control = ["-tc", match["tc"], "-inc", match["inc"] or "0"]
    setup = []
    if job["fen"]:
        with open(files["positions.fen"], "w") as f:
            f.write((job["fen"] + "\n") * GAMES_PER_POSITION)
        setup = ["-lpf", files["positions.fen"], "-lpi", "-1"]
    cmd = [
        job["xvfb_run"], "-a", job["xboard"], "-noGUI", "-xexit", "-saveSettingsOnExit", "false",
        "-fcp", " ".join(shlex.quote(w) for w in first), "-fd", out,
        "-scp", " ".join(shlex.quote(w) for w in second), "-sd", out,
        "-matchMode", "true", "-matchGames", str(GAMES_PER_POSITION), "-matchPause", "1000",
        *control, *setup,
        "-autoCallFlag", "true", "-testClaims", "true", "-checkMates", "true",
        "-materialDraws", "true", "-trivialDraws", "false",
        "-ruleMoves", "50", "-repeatsToDraw", "3", "-xponder", "-smpCores", "1",
        "-defaultHashSize", "16", "-soundProgram", "", "-pgnExtendedInfo", "true",
        "-sgf", files["games.pgn"], "-debug", "-nameOfDebugFile", files["xboard.debug"],
    ]
    # A long game of 160 moves a side, both clocks run out fully, plus start-up and pauses.
    base = seconds_of(match["tc"])
    side = (base * (160 // match["mps"] + 1) if match["mps"]
            else base + 160 * float(match["inc"] or 0))
    timeout = int(GAMES_PER_POSITION * (2 * side + 10) + 60)
    env = dict(os.environ, HOME=out)  # keeps XBoard's settings file out of the real home
    faults = []
    with open(files["xboard.out"], "w") as xout:
        proc = subprocess.Popen(cmd, cwd=out, env=env, stdin=subprocess.DEVNULL, stdout=xout,
                                stderr=subprocess.STDOUT, start_new_session=True)
        try:
            rc = proc.wait(timeout=timeout)
            if rc != 0:
                faults.append(f"XBoard exited with status {rc}")
        except subprocess.TimeoutExpired:
            faults.append(f"the match did not end within {timeout} s")
        finally:
            kill_group(proc)
            proc.wait()
    return files, faults


def statuses(path):
    return open(path).read().splitlines() if os.path.exists(path) else []


def judge(job, files, faults):
    """Faults held against quillmoth, notes about the opponent, and the W-D-L."""
    notes = []
    score = [0, 0, 0]
    text = open(files["games.pgn"], errors="replace").read() if os.path.exists(files["games.pgn"]) else ""
    games = parse_pgn(text)
    xboard_out = open(files["xboard.out"], errors="replace").read()
    for phrase in FORBIDDEN + ["Broken pipe"]:
        if phrase in xboard_out:
            faults.append(f"XBoard said '{phrase}' (see xboard.out)")
    if len(games) < GAMES_PER_POSITION:
        faults.append(f"only {len(games)} of {GAMES_PER_POSITION} games are in the PGN")
    lines = []
    for index, g in enumerate(games):
        # XBoard's first engine has White in the first game and the colours alternate.
        try:
            game_number = int(g.get("Round", index + 1))
        except ValueError:
            game_number = index + 1
        ours_white = game_number % 2 == 1
        if not job["standin"] and ours_white != g.get("White", "").startswith("Quillmoth"):
            faults.append(f"game {game_number}: quillmoth did not play the colour expected")
            ours_white = not ours_white
        # XBoard numbers the moves of a set-up game from 1.
        if job["fen"] and g.get("FEN", "").split()[:4] != job["fen"].split()[:4]:
            faults.append(f"game {game_number} did not start from '{job['fen']}'")
        result = g.get("Result", "*")
        if result == "1/2-1/2":
            score[1] += 1
        elif result in ("1-0", "0-1"):
            score[0 if (result == "1-0") == ours_white else 2] += 1
        else:
            faults.append(f"game {game_number} has no result ({result})")
        # The side a forfeit or a false claim is held against loses the game; the opponent's
        # own faults (it can overstep its clock on a loaded machine) are shown, not failed.
        ours_lost = result == ("0-1" if ours_white else "1-0")
        for phrase in FORBIDDEN:
            if phrase in g["moves"]:
                what = (f"game {game_number}: '{phrase}' "
                        f"({g.get('White', '?')} - {g.get('Black', '?')} {result})")
                if ours_lost or result not in ("1-0", "0-1"):
                    faults.append(what)
                else:
                    notes.append(what + ", against the opponent")
        reason = re.findall(r"\{([^{}]*)\}\s*(?:1-0|0-1|1/2-1/2|\*)\s*$", g["moves"])
        numbers = re.findall(r"(?:^|\s)(\d+)\.(?!\d)", g["moves"])
        moves = max((int(n) for n in numbers), default=0)
        lines.append(f"game {game_number}: {g.get('White', '?')} - {g.get('Black', '?')} "
                     f"{result}{' {' + reason[-1] + '}' if reason else ''}, {moves} moves")

    err = open(files["quillmoth.stderr"], errors="replace").read()
    if err.strip():
        faults.append("the engine wrote to stderr:\n" + err[:4000])
    ends = statuses(files["quillmoth.status"])
    if not ends:
        faults.append("the engine's end was not recorded (its wrapper was killed)")
    for s in ends:
        if s != "exit 0":
            faults.append(f"the engine ended with '{s}'")
    if not job["standin"]:
        if os.path.exists(files["quillmoth.log"]):
            faults.extend(check_log(open(files["quillmoth.log"], errors="replace").read()))
        else:
            faults.append("quillmoth wrote no log file")
    return faults, notes, score, lines


def opponent_died(files):
    ends = statuses(files["opponent.status"])
    bad = [s for s in ends if s != "exit 0"]
    return ", ".join(bad) if bad else ("its end was not recorded" if not ends else "")


def run_job(job):
    for attempt in range(1, ATTEMPTS + 1):
        files, faults = play(job, attempt)
        died = opponent_died(files)
        if not died:
            faults, notes, score, lines = judge(job, files, faults)
            return {"job": job, "faults": faults, "notes": notes, "score": score,
                    "lines": lines, "replays": attempt - 1, "dir": os.path.dirname(files["games.pgn"])}
    return {"job": job, "faults": [], "score": [0, 0, 0], "lines": [], "replays": ATTEMPTS,
            "notes": [f"the opponent died in every one of {ATTEMPTS} plays ({died}): not judged"],
            "dir": os.path.dirname(files["games.pgn"])}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--engine", required=True, help="the quillmoth program")
    ap.add_argument("--out", required=True, help="directory for the PGN, logs and debug files")
    ap.add_argument("--match", type=parse_match, action="append", required=True,
                    help="MPS/BASE[+INC][@POSITIONS], e.g. 40/0:10@0,1,2 or 0/0:30+0.1@4")
    ap.add_argument("--openings", help="FEN file; position N is its Nth FEN line")
    ap.add_argument("--concurrency", type=int, default=max(1, min(4, (os.cpu_count() or 2) // 2)))
    ap.add_argument("--opponent", default="hoichess")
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
    openings = read_openings(args.openings)

    out = os.path.abspath(args.out)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    jobs = []
    for match in args.match:
        for position in match["positions"]:
            if position > len(openings):
                print(f"FAIL: no opening {position} in '{args.openings}'")
                return 1
            jobs.append({"engine": engine, "standin": standin, "xboard": xboard,
                         "xvfb_run": xvfb_run, "opponent": opponent, "match": match,
                         "fen": openings[position - 1] if position else "",
                         "name": describe(match, position),
                         "out": os.path.join(out, f"job{len(jobs) + 1}")})
    at_once = max(1, min(args.concurrency, len(jobs)))
    print(f"{len(jobs) * GAMES_PER_POSITION} games in {len(jobs)} XBoard instances, "
          f"{at_once} at a time; engine {engine}, opponent {opponent}", flush=True)
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=at_once) as pool:
        results = list(pool.map(run_job, jobs))
    elapsed = time.monotonic() - started

    total = [0, 0, 0]
    failed = False
    for number, r in enumerate(results, 1):
        print(f"job {number} ({r['job']['name']}), files in {r['dir']}"
              + (f", played again {r['replays']} time(s): the opponent died" if r["replays"] else ""))
        for line in r["lines"]:
            print("  " + line)
        for n in r["notes"]:
            print("  note: " + n)
        for f in r["faults"]:
            print("  FAIL: " + f)
            failed = True
        total = [a + b for a, b in zip(total, r["score"])]
    name = "stand-in" if standin else "quillmoth"
    print(f"{name} W-D-L: {total[0]}-{total[1]}-{total[2]} in {sum(total)} games, {elapsed:.0f} s")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
