#pragma once
// A full consistency check of a game's state, for tests and fuzzing: board cells against piece
// lists and counts, and both hashes recomputed from scratch against the incremental ones.

#include <string>

class Game;

// True when consistent; otherwise false with the first fault described in *why.
// Record 0 must be a position loaded from text (its hash holds the piece keys alone).
bool check_invariants(const Game& game, std::string* why = nullptr);
