/*
 * Drives the Protocol class as a text front end would: load a position, read and play moves, take
 * them back, set the clock and ask for a move. Parsing only turns text into a move code, and
 * legality is settled later by play_move. Snapshot is the common yardstick for calls that must
 * leave the game as it was, such as refused moves, refused positions and searches. The last test
 * combines these calls in one game long enough to make the position stack shift its base.
 */
#include "protocol.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "constants.h"

namespace {

constexpr uint32_t TT_BYTES = 1 << 20;
constexpr uint32_t MT_BYTES = 1 << 20;

// Uses EXPECT because ASSERT cannot return from a function with a result. A refused position is
// reported and the object is still handed back.
std::unique_ptr<Protocol> make_protocol(const std::string& fen = DEFAULT_FEN) {
  auto p = std::make_unique<Protocol>(TT_BYTES, MT_BYTES);
  EXPECT_TRUE(p->set_board(fen)) << fen;
  return p;
}

// "e2" becomes file 4, rank 1. There is no range check, so the name must be a letter a-h followed
// by a digit 1-8.
constexpr Square sq(const char* name) {
  return make_square(name[0] - 'a', name[1] - '1');
}

struct ParseCase {
  const char* fen;
  const char* text;
  Move expected;
};

// The expected kind comes from the text and the board, not from legality: e2e5 reads as en passant
// and d4d5 from an empty square as a quiet move. Squares off the board and unknown promotion
// letters, capital Q included, give the null move. Six characters, as in e7e8qq, yield no
// promotion at all.
const ParseCase PARSE_CASES[] = {
    {DEFAULT_FEN, "e2e4", Move(sq("e2"), sq("e4"), DOUBLE_PAWN_PUSH)},
    {DEFAULT_FEN, "g1f3", Move(sq("g1"), sq("f3"), QUIET_MOVE)},
    {DEFAULT_FEN, "e2e5", Move(sq("e2"), sq("e5"), EN_PASSANT)},
    {DEFAULT_FEN, "a1a9", Move()},
    {DEFAULT_FEN, "i1a1", Move()},
    {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "d7d5",
     Move(sq("d7"), sq("d5"), DOUBLE_PAWN_PUSH)},
    {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", Move(sq("e7"), sq("e8"), QUEEN_PROMOTION)},
    {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", Move(sq("e7"), sq("e8"), KNIGHT_PROMOTION)},
    {"k3r3/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q",
     Move(sq("e7"), sq("e8"), QUEEN_PROMOTION_CAPTURE)},
    {"k2r4/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8r", Move(sq("e7"), sq("d8"), ROOK_PROMOTION_CAPTURE)},
    {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8k", Move()},
    {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8Q", Move()},
    {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8qq", Move(sq("e7"), sq("e8"), QUIET_MOVE)},
    {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", "e1g1", Move(sq("e1"), sq("g1"), KING_CASTLE)},
    {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", "e1c1", Move(sq("e1"), sq("c1"), QUEEN_CASTLE)},
    {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", "e1f1", Move(sq("e1"), sq("f1"), QUIET_MOVE)},
    {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", "a1a8", Move(sq("a1"), sq("a8"), QUIET_MOVE)},
    {"r3k3/8/8/8/8/8/8/R3K2R w - - 0 1", "a1a8", Move(sq("a1"), sq("a8"), CAPTURE)},
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "d4d5", Move(sq("d4"), sq("d5"), QUIET_MOVE)},
};

TEST(ProtocolParse, EdgeCases) {
  for (const ParseCase& c : PARSE_CASES) {
    auto p = make_protocol(c.fen);
    // Comparing the code covers the kind of move as well as its two squares.
    EXPECT_EQ(p->parse_move(c.text).code, c.expected.code) << c.fen << " " << c.text;
  }
}

TEST(ProtocolParse, EveryGeneratedMoveReadsBack) {
  // Castles, en passant, quiet and capturing promotions.
  auto p = make_protocol("r3k2r/1P1pqpb1/bn2pnp1/2pPN3/1p2P3/2N2Q1p/1PPBBPPP/R3K2R w KQkq c6 0 1");
  Moves moves = p->open_moves(false);
  int count = 0;
  for (ExtendedMove em = moves.next(); !em.move.is_null(); em = moves.next(), ++count) {
    // The text carries only squares and a promotion letter, so castling, captures and en passant
    // have to be recovered from the board.
    EXPECT_EQ(p->parse_move(em.move.to_string()).code, em.move.code) << em.move.to_string();
  }
  // Guards against a generator that stops early and leaves the loop with little to compare.
  EXPECT_GT(count, 40);
}

// The hash stands in for the placement of the pieces. The stack index and history length also
// reveal a move that was recorded but never taken back.
struct Snapshot {
  uint64_t hash;
  uint16_t current;
  size_t history;
  Color side;
  bool operator==(const Snapshot& o) const {
    return hash == o.hash && current == o.current && history == o.history && side == o.side;
  }
};

Snapshot snapshot(const Protocol& p) {
  return {p.current_position().hash, p.positions.current, p.history.size(),
          p.current_position().side};
}

struct RefusalCase {
  const char* fen;
  const char* text;
};

// In the last row White already has nine knights, two on the second rank and seven on the first,
// so the promotion would make the tenth.
const RefusalCase REFUSALS[] = {
    {DEFAULT_FEN, "e2e5"},                              // no en-passant square
    {DEFAULT_FEN, "a1a9"},                              // off the board
    {DEFAULT_FEN, "g1g3"},                              // not a knight's step
    {DEFAULT_FEN, "e7e5"},                              // not the side to move
    {DEFAULT_FEN, "e1g1"},                              // path blocked
    {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", "e1g1"},        // no castling right
    {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e2d3"},      // pinned bishop leaves the king
    {"4k3/8/8/8/8/8/5r2/4K3 w - - 0 1", "e1f1"},        // king steps into the rook's file
    {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", "e1d1"},         // stays in the rook's check
    {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", "e1e2q"},       // promotion letter on a king move
    {"7k/1P6/8/8/8/8/NN5B/NNNNNNNK w - - 0 1", "b7b8n"},  // a tenth knight has no slot
};

TEST(ProtocolPlay, RefusesAndChangesNothing) {
  for (const RefusalCase& c : REFUSALS) {
    auto p = make_protocol(c.fen);
    // Several rows parse into well-formed moves, such as the pinned bishop's, so the refusal comes
    // after parsing and must still leave no trace.
    const Snapshot before = snapshot(*p);
    EXPECT_FALSE(p->play_move(c.text)) << c.fen << " " << c.text;
    EXPECT_TRUE(snapshot(*p) == before) << c.fen << " " << c.text;
  }
}

TEST(ProtocolPlay, PlaysAndTakesBack) {
  auto p = make_protocol("4k3/8/8/8/8/8/5r2/4K3 w - - 0 1");
  const Snapshot start = snapshot(*p);
  ASSERT_TRUE(p->play_move("e1f2"));  // the king takes the rook
  ASSERT_TRUE(p->play_move("e8d7"));
  EXPECT_EQ(p->history.size(), 2u);
  EXPECT_TRUE(p->undo_move());
  EXPECT_TRUE(p->undo_move());
  // Two moves were played, so the third call finds an empty history and reports false.
  EXPECT_FALSE(p->undo_move());
  EXPECT_TRUE(snapshot(*p) == start);
}

TEST(ProtocolPlay, UndoReachesNoEarlierSetUp) {
  Protocol fresh(TT_BYTES, MT_BYTES);
  EXPECT_FALSE(fresh.undo_move());

  auto p = make_protocol();
  ASSERT_TRUE(p->play_move("e2e4"));
  // Loading a position, even the same one, starts a new history. Without that, the undo below
  // would bring back a move from the previous game.
  ASSERT_TRUE(p->set_board(DEFAULT_FEN));
  const Snapshot loaded = snapshot(*p);
  EXPECT_FALSE(p->undo_move());
  EXPECT_TRUE(snapshot(*p) == loaded);
}

TEST(ProtocolPlay, RefusedPositionKeepsTheGame) {
  auto p = make_protocol();
  ASSERT_TRUE(p->play_move("e2e4"));
  const Snapshot before = snapshot(*p);
  for (const char* fen : {"", "8/8/8/8/8/8/8/8 w - - 0 1", "not a position"}) {
    // A refused position must be rejected before anything of the current game is replaced, its
    // history included.
    EXPECT_FALSE(p->set_board(fen)) << fen;
    EXPECT_TRUE(snapshot(*p) == before) << fen;
  }
  EXPECT_TRUE(p->undo_move());  // the move before the refusal still belongs to the game
}

TEST(ProtocolTime, SetTimeFigures) {
  auto p = make_protocol();
  // The 10 is scaled by 100 to 1000, and with a single move to the control all of it is allotted.
  p->set_time(1, 10);
  EXPECT_EQ(p->time_control.remaining_time, 1000);
  EXPECT_EQ(p->time_control.allotted_time, 1000);
  EXPECT_EQ(p->time_control.moves_per_control, 1);
  EXPECT_EQ(p->time_control.current_move, 1);
  EXPECT_EQ(p->time_control.poll_interval, 50000u);
  EXPECT_FALSE(p->time_control.aborted);

  Protocol fresh(TT_BYTES, MT_BYTES);
  // Raised on purpose, to show that set_time lowers the flag again.
  p->time_control.aborted = true;
  // These are the figures a new Protocol starts with, so each field is compared with an untouched
  // one.
  p->set_time(40, 300);
  const Time& t = p->time_control;
  const Time& f = fresh.time_control;
  EXPECT_EQ(t.poll_interval, f.poll_interval);
  EXPECT_EQ(t.last_poll_nodes, f.last_poll_nodes);
  EXPECT_EQ(t.moves_per_control, f.moves_per_control);
  EXPECT_EQ(t.allotted_time, f.allotted_time);
  EXPECT_EQ(t.current_move, f.current_move);
  EXPECT_EQ(t.remaining_time, f.remaining_time);
  EXPECT_FALSE(t.aborted);

  // Unlike set_time, this takes the value unscaled, and it leaves the moves per control alone.
  p->set_remaining_time(123);
  EXPECT_EQ(p->time_control.remaining_time, 123);
  EXPECT_EQ(p->time_control.moves_per_control, 40);
}

TEST(ProtocolSearch, MateInOneInAlgebraicNotation) {
  auto p = make_protocol("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
  p->max_depth = 4;
  const Snapshot before = snapshot(*p);
  // The argument selects algebraic text, otherwise coordinates are returned. Mate is written with
  // a plus sign, like any check.
  EXPECT_EQ(p->search_move(true), "Ra8+");
  // Searching only names a move. Playing it is a separate call.
  EXPECT_TRUE(snapshot(*p) == before);
  EXPECT_EQ(p->search_move(false), "a1a8");
  EXPECT_TRUE(snapshot(*p) == before);
}

// When the search yields no move, the text depends on check alone: LOST in check, DRAW otherwise.
// That is why the starting position gives DRAW at depth 0, and a negative depth acts the same.
TEST(ProtocolSearch, EndOfGameTexts) {
  struct Case {
    const char* fen;
    int max_depth;
    const char* expected;
  };
  const Case cases[] = {
      {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 1 1", 127, "LOST"},  // checkmated
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 127, "DRAW"},     // stalemated
      {DEFAULT_FEN, 0, "DRAW"},                            // no search at depth 0
      {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", 0, "LOST"},      // in check at depth 0
      {DEFAULT_FEN, -5, "DRAW"},
  };
  for (const Case& c : cases) {
    auto p = make_protocol(c.fen);
    p->max_depth = c.max_depth;
    EXPECT_EQ(p->search_move(true), c.expected) << c.fen;
    EXPECT_EQ(p->search_move(false), c.expected) << c.fen;
  }
}

TEST(ProtocolSearch, NewGameKeepsThePosition) {
  auto p = make_protocol("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
  p->max_depth = 4;
  // Planted so that the clearing done by new_game can be seen. The position itself must survive
  // that call.
  p->set_killer(Move(sq("a1"), sq("a2"), QUIET_MOVE), 3);
  const Snapshot before = snapshot(*p);
  p->new_game();
  EXPECT_TRUE(snapshot(*p) == before);
  EXPECT_TRUE(p->killers[3][0].is_null());
  EXPECT_EQ(p->search_move(false), "a1a8");
}

// Knights shuffle out and back, and after every five rounds each side steps a pawn so the
// half-move clock restarts; the engine searches every position on the way.
TEST(ProtocolLongGame, OutlastsThePositionStack) {
  auto p = make_protocol();
  p->max_depth = 2;
  const char* shuffle[8] = {"g1f3", "g8f6", "f3g1", "f6g8", "b1c3", "b8c6", "c3b1", "c6b8"};
  const char* pawns[] = {"a2a3", "a7a6", "h2h3", "h7h6", "a3a4", "a6a5", "h3h4", "h6h5",
                         "b2b3", "b7b6", "g2g3", "g7g6", "b3b4", "b6b5", "g3g4", "g6g5",
                         "d2d3", "d7d6", "e2e3", "e7e6", "d3d4", "d6d5", "e3e4", "e6e5"};
  const size_t pawn_count = sizeof(pawns) / sizeof(pawns[0]);
  // Entry i is the hash before ply i is played, which lets the undo loop at the end check each
  // step back.
  std::vector<uint64_t> hashes;  // by ply
  size_t next_pawn = 0;
  size_t next_shuffle = 0;
  const int plies = 640;
  for (int ply = 0; ply < plies; ++ply) {
    // The stack index alone is not the game ply once the stack has been carried. Offset plus index
    // is, and the sum must hold at each ply.
    ASSERT_EQ(p->positions.ply_offset + p->positions.current, ply);
    ASSERT_LE(p->positions.current, CARRY_AT);
    hashes.push_back(p->current_position().hash);

    const std::string searched = p->search_move(false);
    ASSERT_NE(searched, "LOST") << ply;
    ASSERT_NE(searched, "DRAW") << ply;
    // The engine's choice is played and taken back only to prove it legal and reversible. The
    // scripted move below is what advances the game.
    ASSERT_TRUE(p->play_move(searched)) << ply << " " << searched;
    ASSERT_TRUE(p->undo_move());
    ASSERT_EQ(p->current_position().hash, hashes.back());

    // At 40 knight moves the quota 40 / 20 allows two pawn moves, one for each side, and at 80 it
    // allows four. The knights are back home at each such point.
    const bool pawn_turn = next_shuffle % 40 == 0 && next_shuffle > 0 &&
                           next_pawn < pawn_count && next_pawn < next_shuffle / 20;
    const char* move = pawn_turn ? pawns[next_pawn++] : shuffle[next_shuffle++ % 8];
    ASSERT_TRUE(p->play_move(move)) << ply << " " << move;
  }
  // The 24th pawn move needs 480 knight moves first, 504 plies in all, which fits within 640.
  EXPECT_EQ(next_pawn, pawn_count);
  EXPECT_EQ(p->positions.ply_offset + p->positions.current, plies);
  // Without at least one carry the test would not have reached the case it is for.
  EXPECT_GT(p->positions.ply_offset, 0);

  // The carried window can be taken back exactly, and no further.
  int undone = 0;
  while (p->undo_move()) {
    ++undone;
    // After one undo the position is the one before ply 639, which is hashes[640 - 1].
    ASSERT_EQ(p->current_position().hash, hashes[plies - undone]) << undone;
  }
  EXPECT_GE(undone, 100);
  // Taking moves back lowers the index but keeps offset plus index equal to the game ply.
  EXPECT_EQ(p->positions.ply_offset + p->positions.current, plies - undone);
}

}  // namespace
