#!/usr/bin/env python3
"""Drives quillmoth in XBoard mode the way a GUI does: lines in, replies awaited with timeouts.

Usage: xboard_test.py PROGRAM [unittest arguments, e.g. a class name]
"""

import itertools
import os
import queue
import re
import subprocess
import sys
import tempfile
import threading
import time
import unittest

PROGRAM = None
# Generous: the suite also runs under ThreadSanitizer, several times slower.
TIMEOUT = 60.0
START_MOVES = {f"{f}2{f}3" for f in "abcdefgh"} | {f"{f}2{f}4" for f in "abcdefgh"} | {
    "b1a3", "b1c3", "g1f3", "g1h3"}
MOVE = r"move [a-h][1-8][a-h][1-8][nbrq]?"
DATE_NOTE = r"## \[\w{3} \w{3} [ \d]\d \d\d:\d\d:\d\d \d{4}\] Quillmoth v2\.1\.0\.QV"
TIME_NOTE = r"## \d+(\.\d+)? of {} seconds? used to play"
HEADER = r"\s*ply\s+score\s+time\s+nodes\s+pv\s*"
THINKING = r"\s*(\d+)\s+-?\d+\s+\d+\s+\d+\s+\S.*"
# A budget far beyond any test's patience: a reply that comes in time came from a stop.
LONG_LEVEL = "level 1 100 0"
PROMPT = 20.0


def cpu_seconds(pid):
    """User and system time a process has used so far."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def pieces(fen):
    """The piece letters of a FEN's board by square name."""
    board = {}
    for rank, row in zip("87654321", fen.split()[0].split("/")):
        file = 0
        for c in row:
            if c.isdigit():
                file += int(c)
            else:
                board["abcdefgh"[file] + rank] = c
                file += 1
    return board


class Engine:
    """One quillmoth process in XBoard mode, with its log file."""

    def __init__(self, log=True):
        self.dir = tempfile.TemporaryDirectory()
        self.log_path = os.path.join(self.dir.name, "quillmoth.log")
        args = [PROGRAM, "-t", "1", "-m", "1"] + (["-l", self.log_path] if log else [])
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True, cwd=self.dir.name)
        self.lines = queue.Queue()
        self.stderr = []
        threading.Thread(target=self._read, daemon=True).start()
        threading.Thread(target=lambda: self.stderr.extend(self.proc.stderr), daemon=True).start()
        self.send("xboard")
        # The banner, and the prompt ended by the empty line that XBoard mode begins with.
        for expected in ("Quillmoth v2.1.0.QV", "", "> "):
            assert self.next_line() == expected

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def next_line(self, timeout=TIMEOUT):
        try:
            line = self.lines.get(timeout=timeout)
        except queue.Empty:
            raise AssertionError(f"no line within {timeout} s") from None
        if line is None:
            raise AssertionError("the engine closed its output")
        return line

    def expect(self, pattern, timeout=TIMEOUT):
        """Waits for a line matching pattern; returns it and the lines skipped before it."""
        skipped = []
        deadline = time.monotonic() + timeout
        while True:
            line = self.next_line(max(0.0, deadline - time.monotonic()))
            if re.fullmatch(pattern, line):
                return line, skipped
            skipped.append(line)

    def drain(self, quiet):
        """Discards lines until none has come for quiet seconds."""
        while True:
            try:
                self.lines.get(timeout=quiet)
            except queue.Empty:
                return

    def sync(self, n=99):
        """Pings and returns every line that came before the pong."""
        self.send(f"ping {n}")
        return self.expect(f"pong {n}")[1]

    def quiet(self, n=98):
        """Asserts that nothing but the pong answers a ping now."""
        skipped = self.sync(n)
        assert skipped == [], skipped

    def quit(self, line="quit"):
        self.send(line)
        return self.finish()

    def finish(self):
        rc = self.proc.wait(timeout=TIMEOUT)
        rest = []
        while True:
            line = self.lines.get(timeout=TIMEOUT)
            if line is None:
                break
            rest.append(line)
        self.proc.stdin.close()
        time.sleep(0.05)
        assert rc == 0, rc
        assert "".join(self.stderr) == "", "".join(self.stderr)
        return rest

    def log(self):
        with open(self.log_path) as f:
            return f.read().split("\n")[:-1]

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        for stream in (self.proc.stdin, self.proc.stdout, self.proc.stderr):
            try:
                stream.close()
            except OSError:
                pass
        self.dir.cleanup()


class EngineCase(unittest.TestCase):
    def engine(self, log=True):
        e = Engine(log)
        self.addCleanup(e.close)
        return e

    def assert_log_matches(self, lines, patterns):
        self.assertEqual(len(lines), len(patterns), "\n".join(lines))
        for line, pattern in zip(lines, patterns):
            self.assertRegex(line, "^(" + pattern + r")\Z")


class Handshake(EngineCase):
    def test_protover_2_sends_the_features_and_other_versions_nothing(self):
        e = self.engine()
        e.send("protover 1")
        e.send("protover 3")
        e.quiet()
        e.send("protover 2")
        self.assertEqual([e.next_line() for _ in range(5)],
                         ['feature myname="Quillmoth v2.1.0.QV"', "feature ping=1",
                          "feature setboard=1", "feature analyze=0", "feature done=1"])
        e.quiet()
        self.assertEqual(e.quit(), [])

    def test_ping_number_is_read_as_a_number(self):
        e = self.engine()
        e.send("ping 007")
        self.assertEqual(e.next_line(), "pong 7")
        e.quit()

    def test_quit_with_a_trailing_blank_goes_on(self):
        e = self.engine()
        e.send("quit ")
        e.quiet()
        self.assertEqual(e.quit(), [])
        self.assertIn("## unrecognized command 'quit '", e.log())

    def test_an_empty_line_ends_the_mode_unlogged(self):
        e = self.engine()
        e.send("force")
        e.send("")
        e.send("ping 1")  # never read
        self.assertEqual(e.finish(), [])
        self.assertEqual(e.log()[-1], ">> force")

    def test_end_of_input_ends_the_mode(self):
        e = self.engine()
        e.proc.stdin.close()
        self.assertEqual(e.proc.wait(timeout=TIMEOUT), 0)


class Play(EngineCase):
    def test_new_go_plays_a_legal_first_move(self):
        e = self.engine()
        for line in ("new", "sd 3", "go"):
            e.send(line)
        move, skipped = e.expect(MOVE)
        self.assertEqual(skipped, [])
        self.assertIn(move[5:], START_MOVES)
        e.quiet()
        e.quit()

    def test_a_gui_move_outside_force_mode_gets_a_reply(self):
        e = self.engine()
        for line in ("new", "sd 3", "e2e4"):
            e.send(line)
        move, _ = e.expect(MOVE)
        self.assertRegex(move, r"move [a-h]7[a-h][56]|move [bg]8[a-h]6")
        e.quit()

    def test_a_move_in_force_mode_is_played_silently(self):
        e = self.engine()
        for line in ("new", "force", "e2e4", "e7e5"):
            e.send(line)
        e.quiet()
        e.send("sd 3")
        e.send("go")
        move, _ = e.expect(MOVE)
        self.assertIn(move[5:], START_MOVES | {"g1e2", "f1e2", "f1d3", "f1c4", "f1b5", "f1a6",
                                               "d1e2", "d1f3", "d1g4", "d1h5", "e1e2"})
        e.quit()

    def test_illegal_move_is_answered_and_noted(self):
        e = self.engine()
        for line in ("new", "force", "e2e5"):
            e.send(line)
        self.assertEqual(e.next_line(), "Illegal move: e2e5")
        e.send("e2e4")
        e.quiet()
        e.quit()
        log = e.log()
        i = log.index(">> e2e5")
        self.assertEqual(log[i + 1:i + 3],
                         ["## move 'e2e5' successfully parsed", "<< Illegal move: e2e5"])

    def test_undo_and_remove_take_moves_back(self):
        e = self.engine()
        for line in ("new", "force", "e2e4", "undo", "e7e5"):
            e.send(line)
        self.assertEqual(e.next_line(), "Illegal move: e7e5")  # White is to move again
        for line in ("e2e4", "e7e5", "remove", "e2e4", "undo", "undo", "e2e4"):
            e.send(line)
        e.quiet()
        e.quit()

    def test_a_game_from_a_set_up_position_gets_one_move_per_turn(self):
        # As XBoard starts it: force, the position, the opponent's move, then go.
        e = self.engine()
        fen = "rnbqkb1r/pppp1ppp/5n2/4p3/2P5/2N3P1/PP1PPP1P/R1BQKBNR b KQkq - 0 1"
        for line in ("new", "force", "setboard " + fen, "sd 3", "d7d5", "white", "go"):
            e.send(line)
        move, skipped = e.expect(MOVE)
        self.assertEqual(skipped, [])
        self.assertTrue(pieces(fen)[move[5:7]].isupper(), move)
        self.assertEqual(e.sync(), [])
        # The game goes on: each move of the GUI gets one reply.
        # (Qa4 is the one check White has; d5 can be taken back by the knight.)
        e.send({"d1a4": "c7c6"}.get(move[5:], "f6d5" if move[7:9] == "d5" else "a7a6"))
        reply, skipped = e.expect(MOVE)
        self.assertEqual(skipped, [])
        self.assertEqual(e.sync(), [])
        e.quit()

    def test_go_during_a_search_gives_one_move(self):
        for lines in (("force", "go"), ("go",)):
            with self.subTest(lines=lines):
                e = self.engine()
                for line in ("new", LONG_LEVEL, "e2e4", *lines, "?"):
                    e.send(line)
                move, skipped = e.expect(MOVE, timeout=PROMPT)
                self.assertEqual(skipped, [])
                self.assertRegex(move, r"move [a-h][78][a-h][56]|move [bg]8[a-h]6")  # Black's
                self.assertEqual(e.sync(), [])
                e.quit()

    def test_new_removes_the_depth_limit(self):
        e = self.engine()
        for line in ("new", "sd 3", "post", "go"):
            e.send(line)
        _, skipped = e.expect(MOVE)
        plies = [int(re.fullmatch(THINKING, line).group(1)) for line in skipped[1:]]
        self.assertLessEqual(max(plies), 4)  # the last line counts the iteration it stopped at
        for line in ("force", "new", "level 40 0:40 0", "go"):
            e.send(line)
        _, skipped = e.expect(MOVE)
        plies = [int(re.fullmatch(THINKING, line).group(1)) for line in skipped[1:]]
        self.assertGreater(max(plies), 4)
        e.quit()

    def test_a_game_goes_on_after_the_engines_moves(self):
        e = self.engine()
        e.send("new")
        e.send("sd 2")
        e.send("force")
        e.send("e2e4")
        for _ in range(6):  # the engine plays both sides, one go at a time
            e.send("go")
            e.expect(MOVE)
            e.send("force")
        e.quiet()
        e.quit()


class Stop(EngineCase):
    def start_long_search(self, e):
        for line in ("new", "post", "level 1 100 0", "go"):
            e.send(line)
        e.expect(HEADER)  # the budget has started; "?" now reaches this search

    def test_question_mark_moves_at_once(self):
        e = self.engine()
        self.start_long_search(e)
        e.send("?")
        move, _ = e.expect(MOVE, timeout=TIMEOUT)
        self.assertIn(move[5:], START_MOVES)
        e.quit()
        self.assertTrue(any(re.fullmatch(TIME_NOTE.format("6000"), line) for line in e.log()))

    def test_question_mark_right_after_go_moves_at_once(self):
        e = self.engine()
        for line in ("new", LONG_LEVEL, "go", "?"):
            e.send(line)
        move, _ = e.expect(MOVE, timeout=PROMPT)
        self.assertIn(move[5:], START_MOVES)
        e.quit()

    def test_force_then_a_waiting_command_stops_the_search(self):
        # XBoard ends a game with force and ping, and takes moves back only after force.
        for command, reply in (("ping 1", "pong 1"), ("undo", None), ("sd 4", None),
                               ("quit", None)):
            with self.subTest(command=command):
                e = self.engine()
                for line in ("new", LONG_LEVEL, "e2e4", "force", command):
                    e.send(line)
                started = time.monotonic()
                if command == "quit":
                    self.assertEqual(e.finish(), [])
                else:
                    if reply:
                        self.assertEqual(e.next_line(timeout=PROMPT), reply)
                    self.assertEqual(e.sync(), [])
                    e.quit()
                self.assertLess(time.monotonic() - started, PROMPT)

    def test_force_stops_the_search_at_once(self):
        e = self.engine()
        self.start_long_search(e)
        e.expect(THINKING)  # well into the search
        e.send("force")
        # Lines already on their way may still come; then nothing, and the engine is idle.
        time.sleep(0.5)
        while not e.lines.empty():
            self.assertRegex(e.next_line(), THINKING)
        busy = cpu_seconds(e.proc.pid)
        time.sleep(1.5)
        self.assertLess(cpu_seconds(e.proc.pid) - busy, 0.3)
        self.assertTrue(e.lines.empty(), e.lines.queue)
        skipped = e.sync()
        self.assertEqual(skipped, [])
        # The position searched is kept: White is still to move.
        e.send("e2e4")
        e.quiet()
        e.quit()
        self.assertFalse([line for line in e.log() if "used to play" in line])

    def test_no_thinking_line_comes_after_force(self):
        # The stopped search still has its best move so far to show: it must not. A quiet
        # spell first, so that no line sent before the force is still on its way.
        e = self.engine()
        self.start_long_search(e)
        e.expect(THINKING)
        e.drain(0.3)
        e.send("force")
        self.assertEqual(e.sync(1), [])
        e.quit()

    def test_new_during_a_search_sends_no_stale_move(self):
        e = self.engine()
        self.start_long_search(e)
        e.send("new")
        e.send("force")
        skipped = e.sync()
        self.assertFalse([line for line in skipped if line.startswith("move")], skipped)
        e.send("e2e4")
        e.quiet()
        e.quit()

    def test_lines_logged_during_a_search_keep_apart_from_its_output(self):
        e = self.engine()
        for line in ("new", "post", "level 40 0:20 0", "go"):
            e.send(line)
        e.expect(HEADER)
        junk = [f"junk {i} " + "x" * 60 for i in range(300)]
        for line in junk:
            e.send(line)
        move, skipped = e.expect(MOVE)
        for line in skipped:
            self.assertRegex(line, r"\s*\d+\s+-?\d+\s+\d+\s+\d+\s+\S.*")
        e.quiet()
        e.quit()
        log = e.log()
        for line in junk:
            self.assertIn(">> " + line, log)
            self.assertIn(f"## unrecognized command '{line}'", log)
        self.assertIn("<< " + move, log)
        self.assertFalse([line for line in log if "ply" in line])

    def test_ping_during_a_search_is_answered_after_the_move(self):
        e = self.engine()
        for line in ("new", "level 40 0:20 0", "go", "ping 5"):
            e.send(line)
        move, _ = e.expect(MOVE)
        self.assertEqual(e.next_line(), "pong 5")
        e.quit()
        log = e.log()
        i = log.index("<< " + move)
        self.assertRegex(log[i - 1], TIME_NOTE.format(r"0\.5"))
        self.assertEqual(log[i + 1:i + 3], [">> ping 5", "<< pong 5"])
        self.assertEqual(log.count(">> ping 5"), 1)

    def test_quit_waits_for_the_running_search(self):
        e = self.engine()
        for line in ("new", "level 40 0:08 0", "go", "quit"):
            e.send(line)
        rest = e.finish()
        self.assertEqual(len(rest), 1, rest)
        self.assertRegex(rest[0], MOVE)


class OtherGuis(EngineCase):
    def test_a_game_begins_at_the_start_position_without_new(self):
        # gnome-chess sends neither "protover" nor "new" (the depth limit is ours, for speed).
        e = self.engine()
        for line in ("random", "hard", "force", "sd 3", "e2e4", "go"):
            e.send(line)
        move, skipped = e.expect(MOVE)
        self.assertEqual(skipped, [])
        self.assertRegex(move, r"move [a-h]7[a-h][56]|move [bg]8[a-h]6")
        e.quiet()
        e.quit()
        self.assertFalse([line for line in e.log() if "Illegal" in line])

    def test_a_control_counts_from_the_set_up_position(self):
        # PyChess sends the position's own move number: move 20 of the game is still the first
        # move of this one, with a twentieth of the clock, not the last of a control.
        e = self.engine()
        fen = "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - 6 20"
        for line in ("new", "force", "level 20 1 0", "setboard " + fen, "time 200", "otim 200",
                     "go"):
            e.send(line)
        e.expect(MOVE)
        e.quit()
        self.assertTrue(any(re.fullmatch(TIME_NOTE.format(r"0\.1"), line) for line in e.log()),
                        e.log())


RESULT = r"(1-0|0-1|1/2-1/2) .*"
# On a clock of its own, near the engine's strength: a weaker one is mated before the test ends.
OPPONENT_LEVEL = "level 0 0:20 0"


class Opponent:
    """A second quillmoth at the board, as a user who answers in a fraction of a second."""

    def __init__(self, case, fen=None):
        self.e = case.engine(log=False)
        for line in ("new", "force", *(["setboard " + fen] if fen else []), OPPONENT_LEVEL):
            self.e.send(line)

    def reply(self, move=None):
        if move:
            self.e.send(move)
        self.e.send("go")
        self.last, _ = self.e.expect(f"{MOVE}|{RESULT}")
        self.e.send("force")
        return self.last[5:] if self.last.startswith("move ") else None


USED = r"## (\S+) of (\S+) seconds? used to play"
# The book that PyChess plays itself before it hands the game over, at White's move 7.
BOOK_FEN = "r1bqk2r/2ppbppp/p1n2n2/1p2p3/B3P3/5N2/PPPP1PPP/RNBQR1K1 w kq - 0 7"


class Clocks(EngineCase):
    """Stand-ins for the GUIs that keep the clock their own way."""

    def test_without_a_clock_the_control_is_kept(self):
        # gnome-chess never reports a clock; the short control is ours, for speed.
        moves, seconds = 10, 4
        e = self.engine()
        opponent = Opponent(self)
        for line in ("random", "hard", f"level {moves} 0:{seconds:02d} 0", "force",
                     opponent.reply(), "go"):
            e.send(line)
        walls = []
        started = time.monotonic()
        while True:
            move, _ = e.expect(MOVE)
            walls.append(time.monotonic() - started)
            if len(walls) == moves + 2:
                break
            answer = opponent.reply(move[5:])
            self.assertIsNotNone(answer, opponent.last)
            started = time.monotonic()
            e.send(answer)
        e.quit()
        notes = [re.fullmatch(USED, line) for line in e.log()]
        used, shares = zip(*[(float(m[1]), float(m[2])) for m in notes if m])
        self.assertEqual(len(used), moves + 2)
        # Not more and more for each move as the moves left fall: about the same share.
        self.assertLessEqual(max(shares[:moves - 1]), 1.5 * shares[0], shares)
        self.assertLessEqual(sum(used[:moves]), seconds, used)
        self.assertLessEqual(sum(walls[:moves]), seconds + 1.0, walls)
        # Refilled after the control's last move.
        self.assertGreaterEqual(shares[moves], 0.9 * shares[0], shares)

    def test_a_gui_that_counts_its_own_way_and_charges_more(self):
        # PyChess plays its book, hands the game over at move 7 and counts its control from
        # move 1; it charges each move a good deal more than the engine's own time for it.
        moves, base, charge = 10, 6.0, 0.3
        e = self.engine()
        opponent = Opponent(self, BOOK_FEN)
        for line in ("new", "random", f"level {moves} 0:{int(base):02d} 0", "force",
                     "setboard " + BOOK_FEN):
            e.send(line)
        clock, least, refills = base, base, 0
        answer = None
        for number in itertools.count(7):
            e.send(f"time {round(clock * 100)}")
            e.send("otim 6000")
            started = time.monotonic()
            e.send(answer or "go")
            move, _ = e.expect(MOVE)
            clock -= time.monotonic() - started + charge
            least = min(least, clock)
            self.assertGreater(clock, 0, f"flag on move {number}")
            if number % moves == 0:
                clock += base
                refills += 1
            if number == 2 * moves + 2:
                break
            answer = opponent.reply(move[5:])
            self.assertIsNotNone(answer, opponent.last)
        e.quit()
        self.assertEqual(refills, 2)
        self.assertGreater(least, charge)


class Results(EngineCase):
    def result_of(self, fen, extra=()):
        e = self.engine()
        for line in ("new", *extra, "setboard " + fen, "go"):
            e.send(line)
        line, skipped = e.expect(r"(1-0|0-1|1/2-1/2) .*")
        self.assertEqual(skipped, [])
        e.quiet()
        e.quit()
        self.assertFalse([line for line in e.log() if "used to play" in line])
        return line

    def test_checkmate_and_stalemate(self):
        cases = [
            ("R5k1/5ppp/8/8/8/8/8/6K1 b - - 1 1", "1-0 {White mates}"),
            ("6k1/8/8/8/8/8/5PPP/r5K1 w - - 1 1", "0-1 {Black mates}"),
            ("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "1/2-1/2 {Stalemate}"),
        ]
        for fen, expected in cases:
            with self.subTest(fen=fen):
                self.assertEqual(self.result_of(fen), expected)

    def test_decisive_material_plays_on_to_the_mate(self):
        # Nine queens, two rooks and two bishops against a bare king. The side ahead mates in
        # one (and claims it at the next go); the side behind, mated in one whatever it plays,
        # still moves instead of claiming stalemate.
        e = self.engine()
        for line in ("new", "setboard 4k3/8/8/8/8/QQRQ4/QRQQB3/KQQQB3 w - - 0 1", "sd 9", "go"):
            e.send(line)
        e.expect(MOVE)
        e.send("go")
        self.assertEqual(e.next_line(), "1-0 {White mates}")
        e.quiet()
        e.quit()
        e = self.engine()
        for line in ("new", "setboard 4k3/8/8/8/2R5/QQ1Q4/QRQQB3/KQQQB3 b - - 1 1", "sd 9", "go"):
            e.send(line)
        move, skipped = e.expect(f"{MOVE}|{RESULT}")
        self.assertEqual(skipped, [])
        self.assertRegex(move, r"move e8[d-f][78]")
        e.quiet()
        e.quit()

    def test_sd_0_still_moves(self):
        cases = [
            ("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", START_MOVES),
            ("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", {"e1e2", "e1d1", "e1f1"}),  # in check
        ]
        for fen, moves in cases:
            for sd in ("sd 0", "sd -3"):
                with self.subTest(fen=fen, sd=sd):
                    e = self.engine()
                    for line in ("new", sd, "setboard " + fen, "go"):
                        e.send(line)
                    move, skipped = e.expect(MOVE)
                    self.assertEqual(skipped, [])
                    self.assertIn(move[5:], moves)
                    e.quit()

    def test_a_result_is_sent_in_force_mode_too(self):
        e = self.engine()
        for line in ("new", "setboard R5k1/5ppp/8/8/8/8/8/6K1 b - - 1 1", "force", "go"):
            e.send(line)
        self.assertEqual(e.next_line(), "1-0 {White mates}")
        e.quit()

    def test_refused_setboard(self):
        e = self.engine()
        e.send("new")
        e.send("setboard 8/8/8/8/8/8/8/8 w - - 0 1")
        self.assertEqual(e.next_line(), "tellusererror Illegal position '8/8/8/8/8/8/8/8 w - - 0 1'")
        e.send("e2e4")
        self.assertEqual(e.next_line(), "Illegal move: e2e4")
        e.send("go")
        e.quiet()
        for line in ("setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "force", "e2e4"):
            e.send(line)
        e.quiet()
        e.quit()


class Log(EngineCase):
    def test_the_log_files_lines(self):
        e = self.engine()
        for line in ("protover 2", "accepted setboard", "new", "level 40 0:10 0", "force",
                     "e2e4", "e2e5", "hard", "white", "pingx", "go"):
            e.send(line)
        for _ in range(6):
            e.next_line()
        move, _ = e.expect(MOVE)
        e.sync(3)
        e.quit()
        self.assert_log_matches(e.log(), [
            "", DATE_NOTE, ">> xboard",
            ">> protover 2",
            '<< feature myname="Quillmoth v2.1.0.QV"', "<< feature ping=1",
            "<< feature setboard=1", "<< feature analyze=0", "<< feature done=1",
            ">> accepted setboard", ">> new", ">> level 40 0:10 0", ">> force",
            ">> e2e4", "## move 'e2e4' successfully parsed",
            ">> e2e5", "## move 'e2e5' successfully parsed", "<< Illegal move: e2e5",
            ">> hard", ">> white", "## unrecognized command 'white'",
            "## unrecognized command 'pingx'",
            ">> go", TIME_NOTE.format(r"0\.25"), "<< " + move,
            ">> ping 3", "<< pong 3", ">> quit"])

    def test_runs_append_to_one_log(self):
        first = self.engine()
        path = first.log_path
        first.quit()
        before = first.log()
        # A second run on the same file.
        proc = subprocess.run([PROGRAM, "-t", "1", "-m", "1", "-l", path], input="xboard\nquit\n",
                              capture_output=True, text=True, timeout=TIMEOUT)
        self.assertEqual(proc.returncode, 0)
        with open(path) as f:
            lines = f.read().split("\n")[:-1]
        self.assertEqual(lines[:len(before)], before)
        self.assert_log_matches(lines[len(before):], ["", DATE_NOTE, ">> xboard", ">> quit"])

    def test_verbose_board_statistics_and_thinking(self):
        e = self.engine()
        for line in ("new", "verbose", "post", "sd 3", "go"):
            e.send(line)
        move, skipped = e.expect(MOVE)
        self.assertRegex(skipped[0], HEADER)
        self.assertIn("Transposition Table usage:", skipped)
        self.assertIn("Material Table usage:", skipped)
        self.assertLess(skipped.index("Material Table usage:"), len(skipped))
        e.quit()
        log = e.log()
        go = log.index(">> go")
        self.assertEqual(log[go + 1], "")  # the board has no prefix
        self.assertIn("   8 | r | n | b | q | k | b | n | r |", log[go + 1:])
        i = log.index("<< " + move)
        self.assertEqual(log[i - 1], "")
        self.assertRegex(log[i - 2], TIME_NOTE.format(r"7\.5"))
        self.assertFalse([line for line in log if "usage" in line or "ply" in line])

    def test_without_a_log_file_the_gui_sees_only_the_replies(self):
        e = self.engine(log=False)
        for line in ("new", "sd 2", "go"):
            e.send(line)
        _, skipped = e.expect(MOVE)
        self.assertEqual(skipped, [])
        e.quit()


class Input(EngineCase):
    def test_bad_arguments_are_noted_and_ignored(self):
        bad = ["sd x", "sd", "time", "time 99999999999", "level 40", "level x 5 0",
               "level 40 99999999 0", "protover", "ping", "ping x", "setboard", "   "]
        e = self.engine()
        e.send("new")
        e.send("force")
        for line in bad:
            e.send(line)
        e.quiet()
        e.send("e2e4")
        e.quiet()
        e.quit()
        log = e.log()
        for line in bad:
            self.assertIn(f"## unrecognized command '{line}'", log)

    def test_a_negative_clock_counts_as_none_left(self):
        e = self.engine()
        for line in ("new", "level 40 5 0", "time -300", "go"):
            e.send(line)
        move, _ = e.expect(MOVE)
        e.quit()
        self.assertIn(move[5:], START_MOVES)
        self.assertTrue(any(re.fullmatch(TIME_NOTE.format("0"), line) for line in e.log()))


def main():
    global PROGRAM
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    PROGRAM = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)


if __name__ == "__main__":
    main()
