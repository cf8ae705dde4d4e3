# Without -c the marks stand alone.
--- stdin
perftsuite perftsuite_two.epd
--- stdout
Quillmoth v2.1.0.QV

> FEN 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1': .x
> 
--- end
