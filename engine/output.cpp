#include <iomanip>
#include <iostream>
#include <mutex>
#include <sstream>

#include "console.h"
#include "game.h"

namespace {

// The mate mark looks one point further than the search's own threshold.
constexpr int MATE_MARK_THRESHOLD = 29871;

// Only the widths are ours: fill and adjustment follow std::cout, which the shell's help
// switches to left adjustment for the rest of the run.
void start_line(std::ostringstream& oss) {
  oss.flags(std::cout.flags());
  oss.fill(std::cout.fill());
}

// Asked again under the console lock: once a front end has turned the output off under that
// lock, no line of a search still running comes after.
void write_line(const std::ostringstream& oss, const std::atomic<bool>& on) {
  std::lock_guard<std::mutex> lock(console_mutex());
  if (on) std::cout << oss.str() << std::flush;
}

unsigned move_number(const Positions& positions) {
  const uint16_t ply = static_cast<uint16_t>(positions.ply_offset + positions.current);
  return ply / 2u + 1u;
}

}  // namespace

void Game::print_thinking_header() const {
  if (!output_thinking) return;
  std::ostringstream oss;
  start_line(oss);
  oss << std::setw(4) << "ply" << std::setw(9) << "score" << std::setw(10) << "time"
      << std::setw(13) << "nodes" << std::setw(10) << "pv" << '\n';
  write_line(oss, output_thinking);
}

void Game::print_thinking(int depth, int score, Move best_move) {
  if (!output_thinking) return;
  std::ostringstream oss;
  start_line(oss);
  oss << std::setw(4) << depth << std::setw(9) << score;
  oss << std::setw(10) << static_cast<uint64_t>(centiseconds_since(time_control.start_clock));
  oss << std::setw(13) << nodes << std::setw(7) << " ";
  if (current_position().side == BLACK) oss << " " << move_number(positions) << ". ...";
  oss << output_pv(depth, score, best_move) << '\n';
  write_line(oss, output_thinking);
}

std::string Game::output_pv(int depth, int score, Move move) {
  std::string text = " ";
  if (current_position().side == WHITE) text += std::to_string(move_number(positions)) + ". ";
  text += output_move(move);

  make_move(move);
  --nodes;  // showing the line is not searching it
  const bool check = is_check(current_position().side);
  bool miss;
  const Transposition entry = transposition_table.get(current_position().hash, miss);
  if (depth > 0 && is_legal(entry.best_move) && entry.bound <= UPPER) {
    if (check) text += "+";
    text += output_pv(depth - 1, entry.value, entry.best_move);
  } else if (check) {
    const bool mate = entry.best_move.type() == NULL_MOVE &&
                      (score > MATE_MARK_THRESHOLD || score < -MATE_MARK_THRESHOLD);
    text += mate ? "#" : "+";
  }
  undo_move(move);
  return text;
}

std::string Game::output_move(Move move) const {
  if (move.is_castle()) return move.castle_side() == KING ? "O-O" : std::string("O-") + "O-O";

  const Square from = move.from();
  const Square to = move.to();
  const Piece piece(board.cells[from]);
  const Color c = piece.color();
  const PieceType kind = piece.type();

  std::string text;
  if (kind >= KNIGHT) text += Piece(WHITE, kind).letter();
  if (kind != PAWN) {
    // Only the origin file is ever written, and a pinned rival still counts.
    for (int i = 0; i < pieces.counts[c][kind]; ++i) {
      if (i == piece.slot()) continue;
      const Square sq = pieces.squares[c][kind][i];
      if ((board.attacks[Board::index(sq, to)] & (1 << kind)) &&
          board.can_go(Piece(board.cells[sq]), sq, to)) {
        text += static_cast<char>('a' + file_of(from));
        break;
      }
    }
  }
  if (move.is_capture()) {
    if (kind == PAWN) text += static_cast<char>('a' + file_of(from));
    text += 'x';
  }
  text += output_square(file_of(to), rank_of(to));
  if (move.is_promotion()) {
    text += '=';
    text += Piece(WHITE, move.promotion_type()).letter();
  }
  return text;
}

std::string Game::output_square(int file, int rank) {
  return {static_cast<char>('a' + file), static_cast<char>('1' + rank)};
}
