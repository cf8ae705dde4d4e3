# The check mark "+" matches, the mate sign "#" never does; a mated side has no move (KO);
# either of two best moves matches; a line without " bm " is skipped and a refused position
# is reported and not counted. divide then works on the last position evaluated.
args: -t 1 -m 1
--- stdin
testsuite testsuite_marks.epd 1
divide 1

--- stdout re
Quillmoth v2\.1\.0\.QV

> Loading 'testsuite_marks\.epd', 1s per move
FEN #1 '6k1/5ppp/8/8/8/8/8/R5K1 w - -' bm Ra8\+ => Ra8\+ OK
FEN #2 '6k1/5ppp/8/8/8/8/8/R5K1 w - -' bm Ra8# => Ra8\+ KO
FEN #3 'R5k1/5ppp/8/8/8/8/8/6K1 b - -' bm Kh8 => LOST KO
FEN #4 'k7/8/2b5/8/8/8/4Pr2/6NK w - -' bm Nf3 e4 => (Nf3|e4) OK
Result: 2/4
> 
e2e4 1
g1f3 1

Moves: 2
Positions: 2
> 
--- stderr
Illegal position '8/8/8/8/8/8/8/8 w - -'

--- end
