# With -c a right count is green and a wrong one red, each mark followed by the reset.
args: -c
--- stdin
perftsuite perftsuite_two.epd
--- stdout re
Quillmoth v2\.1\.0\.QV

> FEN 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1': \x1b\[32m\.\x1b\[0m\x1b\[31mx\x1b\[0m
> 
--- end
