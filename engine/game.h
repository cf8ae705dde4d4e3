#pragma once
// The whole state of one engine and every operation on it.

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

constexpr int INF = 29999;
constexpr int MATE_THRESHOLD = 29870;
// Deepest ply a search node may open a move list at: levels 1 to 127 exist.
constexpr int MAX_PLY = 127;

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
  bool output_thinking;
  uint32_t nodes;
  Pieces pieces;
  Board board;
  Positions positions;
  Time time_control;
  HashTable<Transposition> transposition_table;
  ExtendedMove move_lists[MAX_LEVELS][MAX_MOVES];
  int move_list_level;
};
