/*
 * Builds an engine with an empty board and filled evaluation tables, and keeps its killer moves. A
 * position must be loaded through init before is_check, which reads the king's square from its
 * list.
 */
#include "game.h"

Game::Game(uint32_t tt_bytes, uint32_t mt_bytes)
    : material_table(mt_bytes), output_thinking(false), nodes(0), pieces(), board(),
      positions(), time_control(40, 300), transposition_table(tt_bytes), move_lists(),
      move_list_level(0) {
  clear_killers();
  for (auto& colour : pieces.squares)
    for (auto& kind : colour)
      for (auto& sq : kind) sq = OUT;
  init_eval();
  Moves::init_mvv_lva_scores();
}

void Game::clear_killers() {
  for (auto& pair : killers) pair[0] = pair[1] = Move();
}

void Game::set_killer(Move move, int depth) {
  // A repeated killer changes nothing, so the two slots never hold the same real move; a new one
  // pushes the older into slot 1.
  if (killers[depth][0] != move) {
    killers[depth][1] = killers[depth][0];
    killers[depth][0] = move;
  }
}

bool Game::is_check(Color c) const {
  return board.is_attacked(other(c), pieces.squares[c][KING][0], pieces);
}
