#!/usr/bin/env bash
# Quillmoth's speed beside two peers, each engine pinned to a core of its own and run at the
# same time as the other, so that both see the same machine:
#   perft:  perft_bench (start position depth 6, Kiwipete depth 5) beside Stockfish's
#           "go perft" on the same positions (Stockfish counts the last ply in bulk);
#   search: search_bench at limit 10 on a middlegame beside GNU Chess's "go movetime".
# Prints leaves or nodes per second of each and the ratios. Installs nothing; a peer that
# is not installed is skipped.
#
# Usage: bench/compare.sh [BUILD_DIR]       (default: build)
# Each figure is the median of its runs: the machine may be shared, and a median shrugs off a
# run slowed by a neighbour. Both cores are kept busy for WARMUP seconds first: an idle
# (virtual) processor can take seconds to come up to speed.
# Environment: QM_CORE, PEER_CORE (default the last two processors), ROUNDS (default 3),
#              WARMUP (seconds, default 3),
#              STOCKFISH, GNUCHESS (the peers' programs), MOVETIME (ms, default 5000).
set -euo pipefail

cd "$(dirname "$0")/.."
BUILD=${1:-build}
PERFT_BENCH=$BUILD/perft_bench
SEARCH_BENCH=$BUILD/search_bench
for exe in "$PERFT_BENCH" "$SEARCH_BENCH"; do
  [[ -x $exe ]] || { echo "no $exe: build first (cmake --build $BUILD)" >&2; exit 2; }
done

CPUS=$(nproc)
QM_CORE=${QM_CORE:-$((CPUS - 2))}
PEER_CORE=${PEER_CORE:-$((CPUS - 1))}
ROUNDS=${ROUNDS:-3}
WARMUP=${WARMUP:-3}
MOVETIME=${MOVETIME:-5000}
find_peer() { command -v "$1" || { [[ -x /usr/games/$1 ]] && echo "/usr/games/$1"; } || true; }
STOCKFISH=${STOCKFISH:-$(find_peer stockfish)}
GNUCHESS=${GNUCHESS:-$(find_peer gnuchess)}

START=startpos
KIWIPETE="r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
MIDDLEGAME="r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

now() { date +%s.%N; }
median() { sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }

# stockfish_perft POSITION DEPTH LEAVES: seconds of one "go perft" in a Stockfish that has
# already started up (timed from the command to the count it prints).
stockfish_perft() {
  local position=$1 depth=$2 leaves=$3 line t0 t1
  [[ $position == startpos ]] && position="position startpos" || position="position fen $position"
  coproc SF { taskset -c "$PEER_CORE" "$STOCKFISH" 2>/dev/null; }
  printf 'uci\nisready\n%s\n' "$position" >&"${SF[1]}"
  while read -r line <&"${SF[0]}"; do [[ $line == readyok ]] && break; done
  t0=$(now)
  printf 'go perft %s\n' "$depth" >&"${SF[1]}"
  while read -r line <&"${SF[0]}"; do [[ $line == "Nodes searched:"* ]] && break; done
  t1=$(now)
  printf 'quit\n' >&"${SF[1]}"
  wait "$SF_PID" 2>/dev/null || true
  [[ $line == "Nodes searched: $leaves" ]] ||
    { echo "stockfish counted otherwise: $line" >&2; return 1; }
  awk -v a="$t0" -v b="$t1" 'BEGIN {print b - a}'
}

# perft_pair NAME DEPTH POSITION LEAVES
perft_pair() {
  local name=$1 depth=$2 position=$3 leaves=$4 fen=""
  [[ $position == startpos ]] || fen=$position
  : >"$TMP/qm" ; : >"$TMP/sf"
  for ((i = 0; i < ROUNDS; i++)); do
    if [[ -n $fen ]]; then
      taskset -c "$QM_CORE" "$PERFT_BENCH" "$depth" "$fen" >"$TMP/qm.out" &
    else
      taskset -c "$QM_CORE" "$PERFT_BENCH" "$depth" >"$TMP/qm.out" &
    fi
    local pid=$!
    if [[ -n $STOCKFISH ]]; then
      # Stockfish is the faster: it runs again and again while quillmoth counts.
      while kill -0 "$pid" 2>/dev/null; do
        stockfish_perft "$position" "$depth" "$leaves" >>"$TMP/sf"
      done
    fi
    wait "$pid"
    grep -q " $leaves leaves" "$TMP/qm.out" ||
      { echo "quillmoth counted otherwise:" >&2; cat "$TMP/qm.out" >&2; exit 1; }
    awk '{for (i = 1; i <= NF; i++) if ($i == "s") print $(i - 1)}' "$TMP/qm.out" >>"$TMP/qm"
  done
  local qm_s qm_rate
  qm_s=$(median <"$TMP/qm")
  qm_rate=$(awk -v n="$leaves" -v s="$qm_s" 'BEGIN {printf "%.2f", n / s / 1e6}')
  if [[ -n $STOCKFISH ]]; then
    local sf_s sf_rate
    sf_s=$(median <"$TMP/sf")
    sf_rate=$(awk -v n="$leaves" -v s="$sf_s" 'BEGIN {printf "%.2f", n / s / 1e6}')
    printf 'perft %-8s depth %d: quillmoth %7.3f s %7s M/s, stockfish %6.3f s %7s M/s: ratio %s\n' \
      "$name" "$depth" "$qm_s" "$qm_rate" "$sf_s" "$sf_rate" "$(ratio "$qm_rate" "$sf_rate")"
  else
    printf 'perft %-8s depth %d: quillmoth %7.3f s %7s M/s (no stockfish)\n' \
      "$name" "$depth" "$qm_s" "$qm_rate"
  fi
}

warm_up() {
  local core
  for core in "$QM_CORE" "$PEER_CORE"; do
    timeout "$WARMUP" taskset -c "$core" bash -c 'while :; do :; done' &
  done
  wait
}

echo "quillmoth on core $QM_CORE, peers on core $PEER_CORE, $ROUNDS rounds; figures are medians"
warm_up
perft_pair start 6 "$START" 119060324
perft_pair kiwipete 5 "$KIWIPETE" 193690690

# Search: GNU Chess thinks for MOVETIME while quillmoth searches again and again.
echo "$MIDDLEGAME bm Nd5;" >"$TMP/middlegame.epd"
: >"$TMP/qm_nps" ; : >"$TMP/gc_nps"
warm_up
for ((i = 0; i < ROUNDS; i++)); do
  gc_pid=
  if [[ -n $GNUCHESS ]]; then
    # GNU Chess may crash on quit, after its figures are out: the subshell keeps that quiet.
    ( { printf 'uci\nposition fen %s\ngo movetime %s\n' "$MIDDLEGAME" "$MOVETIME"
        sleep $((MOVETIME / 1000 + 2)); printf 'quit\n'; } |
        taskset -c "$PEER_CORE" "$GNUCHESS" --uci >"$TMP/gc.out" 2>/dev/null ) 2>/dev/null &
    gc_pid=$!
  fi
  runs=0
  while ((runs < 3)) || { [[ -n $gc_pid ]] && kill -0 "$gc_pid" 2>/dev/null; }; do
    taskset -c "$QM_CORE" "$SEARCH_BENCH" "$TMP/middlegame.epd" 10 |
      awk '/^total/ {print $(NF - 1)}' >>"$TMP/qm_nps"
    runs=$((runs + 1))
  done
  if [[ -n $gc_pid ]]; then
    wait "$gc_pid" || true
    grep -o 'nps [0-9]*' "$TMP/gc.out" | tail -1 | awk '{print $2}' >>"$TMP/gc_nps"
  fi
done
qm_nps=$(median <"$TMP/qm_nps")
if [[ -s $TMP/gc_nps ]]; then
  gc_nps=$(median <"$TMP/gc_nps")
  printf 'search middlegame: quillmoth %s nodes/s (limit 10), gnuchess %s nodes/s (%s ms): ratio %s\n' \
    "$qm_nps" "$gc_nps" "$MOVETIME" "$(ratio "$qm_nps" "$gc_nps")"
else
  printf 'search middlegame: quillmoth %s nodes/s (limit 10) (no gnuchess)\n' "$qm_nps"
fi
