/*
 * Scores the current position from the side to move's view, as material plus piece placement.
 * init_eval has to fill the tables before position_eval reads them. eval asks for the material
 * part first, which comes from material_table when its key is known and is computed and stored
 * otherwise; a material score far enough outside the window ends the work there. If it does not,
 * position_eval walks the piece lists, sums opening and endgame values in one pass and blends them
 * by the pieces left on the board.
 */
#include "eval.h"

#include "game.h"

int PST[2][2][7][128];

namespace {

// PST with both phases in one word, opening in the high half and endgame in the low half,
// so that one addition per piece sums both. Sums of a side's pieces stay far inside 16 bits.
int32_t PACKED_PST[2][7][128];

// A negative endgame value borrows from the high half: pack(-37, -5) is -37 * 65536 - 5 =
// -2424837. The halves must therefore be read through the two functions below, not by a plain
// shift. The unsigned arithmetic keeps wrap-around defined.
constexpr int32_t pack(int opening, int endgame) {
  return static_cast<int32_t>(static_cast<uint32_t>(opening) * 65536u + static_cast<uint32_t>(endgame));
}
constexpr int packed_endgame(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }
// Taking the signed endgame half off first leaves an exact multiple of 65536, so the division does
// not round: (-2424837 + 5) / 65536 is -37.
constexpr int packed_opening(int32_t v) { return (v - packed_endgame(v)) / 65536; }
static_assert(packed_opening(pack(-37, -5) + pack(60, 70)) == 23 &&
                  packed_endgame(pack(-37, -5) + pack(60, 70)) == 65,
              "packed sums unpack to the sums of both halves");

constexpr int OPENING = 0;
constexpr int ENDGAME = 1;

// Weight of each kind in the game phase. Trading queens takes 16 off a full 64, leaving 48.
constexpr int PHASES[7] = {0, 1, 2, 2, 4, 8, 0};
static_assert(2 * (8 * PHASES[PAWN] + 2 * PHASES[KNIGHT] + 2 * PHASES[BISHOP] +
                   2 * PHASES[ROOK] + PHASES[QUEEN]) == PHASE_MAX,
              "a full set of pieces is the whole opening");

constexpr int PST_PAWN_FILES[8] = {-15, -5, 1, 5, 5, 1, -5, -15};
// By kind and White's rank, in halves of the file value. A pawn on e2 gets 5 + 5 * -10 / 2 = -20
// and on e4 5 + 5 * 5 / 2 = 17, so the double push gains 37 in the opening.
constexpr int PST_RANK_FACTORS[7][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},   {0, -10, -5, 5, 4, 3, 0, 0}, {0, 1, 2, 4, 4, 2, 0, 0},
    {0, 1, 2, 3, 3, 2, 0, 0},   {0, 0, 0, 0, 0, 0, 0, 0},    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0}};
constexpr int PST_CENTRE[8] = {0, 0, 1, 2, 2, 1, 0, 0};

// By kind and the number of the side's own pawns.
constexpr int PAWN_COUNT_ADJUSTMENTS[7][9] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {-30, -24, -18, -12, -6, 0, 6, 12, 18},
    {-15, -12, -9, -6, -3, 0, 3, 6, 9},
    {60, 48, 36, 24, 12, 0, -12, -24, -36},
    {30, 24, 18, 12, 6, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0}};

// By the number of a side's own pawns on one file; six is the most that fits on a file.
constexpr int PAWN_FILE_PENALTIES[7] = {0, -5, -50, -75, -100, -100, -100};

constexpr int BARE_KING = 10000;
// The extra 325 and 650 cannot be made with pawns, rooks or queens, so these totals identify one
// and two minor pieces.
constexpr int KING_AND_MINOR = BARE_KING + 325;
constexpr int KING_AND_TWO_MINORS = BARE_KING + 650;
// A lone rook already brings its side to 10500, above this limit, so king and rook against a bare
// king keeps its score.
constexpr int DRAWN_PAWNLESS_MAX = 10399;
static_assert(PIECE_VALUE[KING] == BARE_KING && PIECE_VALUE[KNIGHT] == PIECE_VALUE[BISHOP] &&
                  KING_AND_MINOR == BARE_KING + PIECE_VALUE[KNIGHT],
              "the drawn endings are told by material alone");

constexpr int CASTLED_BONUS = 100;
constexpr int LOST_RIGHT_PENALTY = -40;
constexpr int OPEN_FILE_ROOK = 30;
constexpr int HALF_OPEN_FILE_ROOK = 15;

constexpr bool on_edge(int file, int rank) {
  return file == 0 || file == 7 || rank == 0 || rank == 7;
}

}  // namespace

// Builds White's values first, mirrors them for Black, then packs both. The order matters: a White
// value changed after the mirror loop would be missing for Black, and position_eval reads only the
// packed copy.
void Game::init_eval() {
  for (auto& phase : PST)
    for (auto& colour : phase)
      for (auto& kind : colour)
        for (int& v : kind) v = 0;

  for (int rank = 0; rank < 8; ++rank) {
    for (int file = 0; file < 8; ++file) {
      const Square sq = make_square(file, rank);
      const int p = PST_PAWN_FILES[file];
      // Truncating divisions: -75 / 2 is -37.
      PST[OPENING][WHITE][PAWN][sq] = p + p * PST_RANK_FACTORS[PAWN][rank] / 2;
      PST[ENDGAME][WHITE][PAWN][sq] = 10 * rank;
      for (int kind : {KNIGHT, BISHOP}) {
        const int v = on_edge(file, rank) ? -10 : PST_CENTRE[file];
        PST[OPENING][WHITE][kind][sq] = v + v * PST_RANK_FACTORS[kind][rank] / 2;
      }
      for (int kind = KNIGHT; kind <= KING; ++kind)
        PST[ENDGAME][WHITE][kind][sq] = PST_CENTRE[file] + PST_CENTRE[rank];
    }
  }

  // Minor pieces are worth more once developed; the king and the corner rooks a little
  // more while they stand ready to castle.
  PST[OPENING][WHITE][KNIGHT][make_square(1, 0)] = -20;
  PST[OPENING][WHITE][KNIGHT][make_square(6, 0)] = -20;
  PST[OPENING][WHITE][BISHOP][make_square(2, 0)] = -15;
  PST[OPENING][WHITE][BISHOP][make_square(5, 0)] = -15;
  PST[OPENING][WHITE][BISHOP][make_square(1, 1)] = 3;
  PST[OPENING][WHITE][BISHOP][make_square(6, 1)] = 3;
  PST[OPENING][WHITE][ROOK][make_square(0, 0)] = 5;
  PST[OPENING][WHITE][ROOK][make_square(7, 0)] = 5;
  PST[OPENING][WHITE][KING][make_square(4, 0)] = 5;
  // Added to what the loop above has just assigned, so calling this again does not pile up: a3 is
  // -15 + 75 / 2 = 22, then 25.
  PST[OPENING][WHITE][PAWN][make_square(0, 2)] += 3;
  PST[OPENING][WHITE][PAWN][make_square(7, 2)] += 3;

  for (int phase = OPENING; phase <= ENDGAME; ++phase)
    for (int kind = PAWN; kind <= KING; ++kind)
      for (int rank = 0; rank < 8; ++rank)
        for (int file = 0; file < 8; ++file)
          PST[phase][BLACK][kind][make_square(file, 7 - rank)] =
              PST[phase][WHITE][kind][make_square(file, rank)];

  for (int c = WHITE; c <= BLACK; ++c)
    for (int kind = 0; kind < 7; ++kind)
      for (int sq = 0; sq < 128; ++sq)
        PACKED_PST[c][kind][sq] = pack(PST[OPENING][c][kind][sq], PST[ENDGAME][c][kind][sq]);
}

int Game::material_eval() {
  const Position& pos = current_position();
  const Color side = pos.side;
  bool miss;
  const Material stored = material_table.get(pos.material_hash, miss);
  // Entries are kept from White's view because the material key does not include the side to move;
  // the sign is turned here and again on saving.
  if (!miss) return static_cast<int>(side == WHITE ? stored : -stored);

  int material[2];
  int total[2];
  for (int c = WHITE; c <= BLACK; ++c) {
    const uint8_t* counts = pieces.counts[c];
    const int p = counts[PAWN];
    int m = 0;
    int adjustment = 0;
    // The material sum stays apart from the adjustments because the drawn-ending test compares
    // exact piece values. With eight own pawns two knights add 2 * 18 = 36 to the adjustment; with
    // none a rook adds 60.
    for (int kind = PAWN; kind <= KING; ++kind) {
      m += PIECE_VALUE[kind] * counts[kind];
      adjustment += counts[kind] * PAWN_COUNT_ADJUSTMENTS[kind][p];
    }
    if (p == 0) adjustment -= 50;
    if (counts[KNIGHT] >= 2) adjustment -= 10;
    if (counts[ROOK] >= 2) adjustment -= 10;
    if (counts[BISHOP] == 2) {
      const Square b0 = pieces.squares[c][BISHOP][0];
      const Square b1 = pieces.squares[c][BISHOP][1];
      if (((file_of(b0) + rank_of(b0)) & 1) != ((file_of(b1) + rank_of(b1)) & 1))
        adjustment += 64 - p;
    }
    if (counts[KNIGHT] + counts[BISHOP] >= 2) adjustment += 35;
    material[c] = m;
    total[c] = m + adjustment;
  }

  // Both sides count their king, so the 10000 cancels in the difference.
  int score = total[side] - total[other(side)];
  // Each colour in turn is tried as the bare king. A match overrides everything above, and the
  // zero is what gets cached.
  for (int c = WHITE; c <= BLACK; ++c) {
    const int o = other(static_cast<Color>(c));
    if (material[c] == BARE_KING &&
        (material[o] == BARE_KING || material[o] == KING_AND_MINOR ||
         material[o] == KING_AND_TWO_MINORS ||
         (pieces.counts[o][PAWN] == 0 && material[o] <= DRAWN_PAWNLESS_MAX)))
      score = 0;
  }

  material_table.save(pos.material_hash, side == WHITE ? score : -score);
  return score;
}

// Reads the piece lists, not the board, and returns the score for the side to move.
int Game::position_eval() const {
  int opening[2] = {0, 0};
  int endgame[2] = {0, 0};
  uint8_t pawn_files[2][8] = {};
  int phase = 0;

  for (int c = WHITE; c <= BLACK; ++c) {
    int32_t sum = 0;
    const uint8_t* pawns = pieces.squares[c][PAWN];
    const int32_t* pawn_values = PACKED_PST[c][PAWN];
    for (int i = 0, n = pieces.counts[c][PAWN]; i < n; ++i) {
      sum += pawn_values[pawns[i]];
      ++pawn_files[c][file_of(pawns[i])];
    }
    phase += PHASES[PAWN] * pieces.counts[c][PAWN];
    for (int kind = KNIGHT; kind <= KING; ++kind) {
      const int n = pieces.counts[c][kind];
      phase += PHASES[kind] * n;
      const uint8_t* squares = pieces.squares[c][kind];
      const int32_t* values = PACKED_PST[c][kind];
      for (int i = 0; i < n; ++i) sum += values[squares[i]];
    }
    opening[c] = packed_opening(sum);
    endgame[c] = packed_endgame(sum);
  }

  // This needs a second pass over the colours: the rook terms look at the opponent's pawn files,
  // which are complete only now. Everything added from here on goes to the opening half and so
  // fades as pieces leave.
  const Position& pos = current_position();
  for (int c = WHITE; c <= BLACK; ++c) {
    const int o = c ^ 1;
    for (int file = 0; file < 8; ++file) opening[c] += PAWN_FILE_PENALTIES[pawn_files[c][file]];

    const uint8_t* rooks = pieces.squares[c][ROOK];
    for (int i = 0; i < pieces.counts[c][ROOK]; ++i) {
      const int file = file_of(rooks[i]);
      if (pawn_files[o][file] == 0)
        opening[c] += pawn_files[c][file] == 0 ? OPEN_FILE_ROOK : HALF_OPEN_FILE_ROOK;
    }

    // Tested before the rights, since castling also clears them and would otherwise cost the full
    // penalty.
    if (pos.castled & (1u << c)) {
      opening[c] += CASTLED_BONUS;
    } else {
      // Two bits per colour, queen side low and king side high. One right left costs 40, none
      // costs 80.
      const uint32_t rights = (pos.castle_rights >> (2 * c)) & 3;
      opening[c] += LOST_RIGHT_PENALTY * (2 - static_cast<int>((rights & 1) + (rights >> 1)));
    }
  }

  // Promotions can push the phase past a full set; that still counts as a pure opening.
  const int h = phase < PHASE_MAX ? phase : PHASE_MAX;
  const int s = pos.side;
  const int o = s ^ 1;
  // Weighted mean of the two differences. With h = 32, an opening lead of 40 and an endgame lead
  // of 10 give (40 * 32 + 10 * 32) / 64 = 25.
  return ((opening[s] - opening[o]) * h + (endgame[s] - endgame[o]) * (PHASE_MAX - h)) / PHASE_MAX;
}

int Game::eval(int alpha, int beta) {
  const int m = material_eval();
  // Decisive material is a won game, not a mate: a mate the search proves is worth more.
  if (m > BARE_KING) return MATE_THRESHOLD;
  if (m < -BARE_KING) return -MATE_THRESHOLD;
  // With alpha at 100, a material score of -450 is returned as it stands, because even 500 more
  // would reach only 50.
  if (m + LAZY_EVAL_MARGIN < alpha || m - LAZY_EVAL_MARGIN > beta) return m;
  return m + position_eval();
}
