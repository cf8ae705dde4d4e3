#pragma once
// A full consistency check of a game's state, for tests and fuzzing: board cells against piece
// lists and counts, and both hashes recomputed from scratch against the incremental ones.

#include <string>

class Game;

// True when consistent; otherwise false with the first fault described in *why.
// base_hash is the hash record 0 had when loaded (the loader hashes pieces alone), so moves
// played since can be replayed onto it.
bool check_invariants(const Game& game, std::string* why = nullptr);
