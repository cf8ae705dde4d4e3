#pragma once
// Static evaluation: a cached material part and a tapered positional part.

#include "piece.h"

// By PieceType. The search's delta cut reads the queen's value.
inline constexpr int PIECE_VALUE[7] = {0, 100, 325, 325, 500, 965, 10000};

// The positional part is skipped when the material score is this far outside the window.
inline constexpr int LAZY_EVAL_MARGIN = 500;

// Piece-square values by phase (0 opening, 1 endgame), colour, kind and 0x88 square.
// Process-wide; every Game construction fills it again with the same values.
extern int PST[2][2][7][128];
