/*
 * Numbers squares as rank * 16 + file, which leaves bits 3 and 7 clear on the board, so one mask
 * finds a step over any edge.
 */
#pragma once
// 0x88 squares and the step tables that walk them.

#include <cstdint>

#include "piece.h"

using Square = uint8_t;

inline constexpr Square OUT = 0x78;

// Takes an int so that a sum can be tested before it is narrowed to a Square: 0x07 + 1 = 0x08
// fails on bit 3, and 0x00 - 1 fails on both bits.
constexpr bool on_board(int sq) { return (sq & 0x88) == 0; }
constexpr int file_of(Square sq) { return sq & 7; }
constexpr int rank_of(Square sq) { return sq >> 4; }
constexpr Square make_square(int file, int rank) { return static_cast<Square>(rank * 16 + file); }

static_assert(!on_board(OUT), "OUT ends every walk");
static_assert(on_board(0x77), "h8 is on the board");

inline constexpr Square SQUARES[65] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x10, 0x11, 0x12, 0x13, 0x14,
    0x15, 0x16, 0x17, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x30, 0x31,
    0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46,
    0x47, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x60, 0x61, 0x62, 0x63,
    0x64, 0x65, 0x66, 0x67, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, OUT};
static_assert(SQUARES[64] == OUT && SQUARES[63] == 0x77, "64 squares then the end mark");

inline constexpr uint8_t NON_PAWN_TYPES[5] = {KNIGHT, BISHOP, ROOK, QUEEN, KING};

// Walks over a row stop at the first 0.
inline constexpr int PIECES_DIRS[7][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {33, 18, -14, -31, -33, -18, 14, 31},
    {17, -15, -17, 15, 0, 0, 0, 0},
    {16, 1, -16, -1, 0, 0, 0, 0},
    {16, 17, 1, -15, -16, -17, -1, 15},
    {16, 17, 1, -15, -16, -17, -1, 15}};

// Indexed by colour, the step towards the a-file first: from e4 (0x34) White's 15 gives 0x43, d5,
// and 17 gives 0x45, f5.
inline constexpr int PAWN_CAPTURE_DIRS[2][2] = {{15, 17}, {-17, -15}};
inline constexpr int PAWN_PUSH_DIRS[2] = {16, -16};
