#pragma once
// The move list of one node: staged (best move, captures by MVV/LVA, killers, quiet
// moves) or unstaged (perft). Its slots live in one level of Game::move_lists.

#include <cstdint>

#include "board.h"
#include "move.h"
#include "position.h"

struct ExtendedMove {
  Move move;
  int8_t value = 0;
};

enum MovesState : uint8_t { BEST, GOOD_CAPTURES, KILLERS, BAD_CAPTURES, QUIET_MOVES, UNDEF_MOVES };

inline constexpr int MAX_LEVELS = 128;
inline constexpr int MAX_MOVES = 256;

extern uint8_t MVV_LVA_SCORES[7 * 7];

class Moves {
 public:
  Moves(ExtendedMove (*lists)[MAX_MOVES], int& level, const Position& position, const Board& board,
        const Pieces& pieces, bool staged);
  ~Moves() { --*level; }
  Moves(const Moves&) = delete;
  Moves& operator=(const Moves&) = delete;

  void add(Move move, MovesState kind = UNDEF_MOVES);
  ExtendedMove next() {
    if (!staged) {
      if (next_index == 0) generate(NULL_MOVE);
      if (next_index == count) return ExtendedMove();
      return base[next_index++];
    }
    return next_staged();
  }
  void generate(MoveType filter);
  uint8_t mvv_lva(Move move) const;
  static void init_mvv_lva_scores();
  // True once the captures are all handed out: the next call would go on to the killers and
  // generate the quiet moves, which a captures-only user stops before.
  bool captures_used_up() const {
    return state > GOOD_CAPTURES ||
           (state == GOOD_CAPTURES &&
            next_index >= stage_sizes[BEST] + stage_sizes[KILLERS] + stage_sizes[GOOD_CAPTURES]);
  }

  ExtendedMove (*lists)[MAX_MOVES];
  int* level;
  const Position* position;
  const Board* board;
  const Pieces* pieces;
  int next_index = 0;
  int count = 0;
  uint8_t stage_sizes[5] = {0, 0, 0, 0, 0};
  MovesState state = BEST;
  bool staged;

 private:
  // The list owns the level it opened for its whole life, so its slots never move.
  ExtendedMove* slots() const { return base; }
  ExtendedMove* base;
  ExtendedMove select();
  ExtendedMove next_staged();
  // Runs a generator with the sink that gives each move the value add() would give it.
  template <class Body>
  void with_sink(Body body);
};

bool can_castle_king_side(Color c, Square king, Square target, const Board& board,
                          const Pieces& pieces);
bool can_castle_queen_side(Color c, Square king, Square target, const Board& board,
                           const Pieces& pieces);
