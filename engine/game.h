#pragma once
// The whole state of one engine and every operation on it.

#include <atomic>
#include <cstdint>
#include <string>

#include "board.h"
#include "constants.h"
#include "hash_table.h"
#include "move.h"
#include "moves.h"
#include "piece.h"
#include "position.h"
#include "square.h"
#include "time_budget.h"
#include "zobrist.h"

inline constexpr int INF = 29999;
inline constexpr int MATE_THRESHOLD = 29870;
// Deepest ply a search node may open a move list at: levels 1 to 127 exist.
inline constexpr int MAX_PLY = 127;

class Game {
 public:
  Game(uint32_t tt_bytes, uint32_t mt_bytes);
  ~Game() = default;
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // State (game.cpp)
  void clear_killers();
  void set_killer(Move move, int depth);
  void add_piece(Color c, PieceType t, Square sq);
  void remove_piece(Color c, PieceType t, int slot);
  void new_position();
  void del_position();
  bool is_check(Color c) const;
  bool left_in_check(Move m, Color c, Square king, bool was_in_check) const;
  bool delivers_check(Move m, Color c) const;
  bool opens_line(Square king, Square from, Color by) const;
  Position& current_position() { return positions.stack[positions.current]; }
  const Position& current_position() const { return positions.stack[positions.current]; }
  Moves open_moves(bool staged) {
    return Moves(move_lists, move_list_level, current_position(), board, pieces, staged);
  }

  // FEN loading (fen.cpp): false, and the game untouched, when the text is refused.
  bool init(const std::string& fen);

  // Make, undo and legality (make_move.cpp)
  void make_move(Move m);
  void undo_move(Move m);
  bool is_legal(Move m) const;

  // perft.cpp
  uint64_t perft(int depth);
  uint64_t perft_below(int depth, int in_check);

  // eval.cpp
  static void init_eval();
  int material_eval();
  int position_eval() const;
  int eval(int alpha, int beta);

  // search.cpp
  template <bool pv_node>
  int search(int alpha, int beta, int depth, int ply);
  int quiescence(int alpha, int beta, int ply);
  Move root(int limit);

  // output.cpp
  void print_thinking_header() const;
  void print_thinking(int depth, int score, Move best_move);
  std::string output_pv(int depth, int score, Move move);
  std::string output_move(Move move) const;
  static std::string output_square(int file, int rank);

  // statistics.cpp
  void print_tables_usage() const;

  // debug.cpp
  std::string debug_move(Move move) const;

  Zobrist zobrist;
  Move killers[MAX_LEVELS][2];
  HashTable<Material> material_table;
  // Atomic: a front end may turn it off while a search runs, to silence the search it stops.
  std::atomic<bool> output_thinking;
  uint32_t nodes;
  Pieces pieces;
  Board board;
  Positions positions;
  Time time_control;
  HashTable<Transposition> transposition_table;
  ExtendedMove move_lists[MAX_LEVELS][MAX_MOVES];
  int move_list_level;
};

// The per-move state updates are inlined into make and undo.
inline void Game::add_piece(Color c, PieceType t, Square sq) {
  const uint8_t n = pieces.counts[c][t];
  pieces.squares[c][t][n] = sq;
  board.cells[sq] = Piece(c, t, n).code;
  pieces.counts[c][t] = static_cast<uint8_t>(n + 1);
  ++pieces.totals[c];
  Position& pos = current_position();
  pos.hash ^= zobrist.pieces[c][t][sq];
  pos.material_hash ^= zobrist.pieces[c][t][n] ^ zobrist.pieces[c][t][n + 1];
}

inline void Game::remove_piece(Color c, PieceType t, int slot) {
  const Square sq = pieces.squares[c][t][slot];
  board.cells[sq] = 0;
  const uint8_t n = pieces.counts[c][t];
  pieces.counts[c][t] = static_cast<uint8_t>(n - 1);
  --pieces.totals[c];
  if (slot != n - 1) {
    // Keep the list dense: the last piece fills the hole and its cell learns its new slot.
    const Square last = pieces.squares[c][t][n - 1];
    pieces.squares[c][t][slot] = last;
    board.cells[last] = Piece(c, t, static_cast<uint8_t>(slot)).code;
  }
  Position& pos = current_position();
  pos.hash ^= zobrist.pieces[c][t][sq];
  pos.material_hash ^= zobrist.pieces[c][t][n] ^ zobrist.pieces[c][t][n - 1];
}

inline void Game::new_position() {
  Position& next = positions.stack[positions.current + 1];
  next = positions.stack[positions.current];
  ++positions.current;
  next.hash ^= zobrist.en_passant[next.en_passant];
  next.side = other(next.side);
  next.hash ^= zobrist.side;
}

inline void Game::del_position() { --positions.current; }

// Whether a slider of colour by now reaches king along the line through the vacated square
// from: the one attack a move can open without standing on its target.
inline bool Game::opens_line(Square king, Square from, Color by) const {
  if (!(board.attacks[Board::index(from, king)] & (1 << QUEEN))) return false;
  const int step = board.dirs[Board::index(king, from)];
  Square x = king;
  do x = static_cast<Square>(x + step);
  while (on_board(x) && Piece(board.cells[x]).is_empty());
  if (!on_board(x)) return false;
  const Piece q(board.cells[x]);
  const PieceType t = q.type();
  return q.color() == by && t >= BISHOP && t <= QUEEN &&
         (board.attacks[Board::index(x, king)] & (1 << t));
}

// After the move m of colour c, whose king stood on king: the answer of is_check(c). When c
// was not in check and neither its king nor an en-passant capture moved, only a line
// through the vacated square can have opened onto the king, so one walk decides.
inline bool Game::left_in_check(Move m, Color c, Square king, bool was_in_check) const {
  const Square from = m.from();
  if (was_in_check || from == king || m.type() == EN_PASSANT) return is_check(c);
  return opens_line(king, from, other(c));
}

// After the move m of colour c, when the other king was not attacked before it (as at every
// search node): the answer of is_check(other(c)). Only the piece now on the target square
// or a line through the vacated square can reach that king, unless the move castled or took
// en passant.
inline bool Game::delivers_check(Move m, Color c) const {
  const MoveType type = m.type();
  if (type == KING_CASTLE || type == QUEEN_CASTLE || type == EN_PASSANT) return is_check(other(c));
  const Square king = pieces.squares[other(c)][KING][0];
  const Square from = m.from(), to = m.to();
  const uint8_t* cells = board.cells;
  const PieceType t = Piece(cells[to]).type();
  if (t == PAWN) {
    const int d = king - to;
    if (d == PAWN_CAPTURE_DIRS[c][0] || d == PAWN_CAPTURE_DIRS[c][1]) return true;
  } else if (board.attacks[Board::index(to, king)] & (1 << t)) {
    if (t == KNIGHT || t == KING) return true;
    const int step = board.dirs[Board::index(to, king)];
    Square x = static_cast<Square>(to + step);
    while (x != king && Piece(cells[x]).is_empty()) x = static_cast<Square>(x + step);
    if (x == king) return true;
  }
  return opens_line(king, from, c);
}
