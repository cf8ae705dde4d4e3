#pragma once
// Constants shared by the engine and the front ends.

inline constexpr const char* DEFAULT_FEN =
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

inline constexpr const char* COLOR_RED = "\033[31m";
inline constexpr const char* COLOR_GREEN = "\033[32m";
inline constexpr const char* COLOR_RESET = "\033[0m";

inline constexpr int PHASE_MAX = 64;

// Indexed by the remaining depth 1 to 3.
inline constexpr int FUTILITY_MARGINS[4] = {0, 1300, 1000, 1000};

inline constexpr const char* VERSION = "v2.1.0.QV";
