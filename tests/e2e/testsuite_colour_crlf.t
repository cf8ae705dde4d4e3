# With -c the marks are green and red; CR LF line ends read as LF ones.
args: -c -t 1 -m 1
--- stdin
testsuite testsuite_crlf.epd 1

--- stdout
Quillmoth v2.1.0.QV

> Loading 'testsuite_crlf.epd', 1s per move
FEN #1 '6k1/5ppp/8/8/8/8/8/R5K1 w - -' bm Ra8+ => Ra8+[32m OK[0m
FEN #2 'R5k1/5ppp/8/8/8/8/8/6K1 b - -' bm Kh8 => LOST[31m KO[0m
Result: 1/2
> 
--- end
