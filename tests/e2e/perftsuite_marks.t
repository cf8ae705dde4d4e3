# Right and wrong counts, a depth tag that is not the field's depth, an empty line, a
# FEN alone, a trailing separator, a refused position, fields too short or without a
# 64-bit count, a CR LF line end, a count with a plus sign (read as the number) and
# with a sign that is no number, more than 127 depth fields and a last line without
# line end; then the next word on the line is a command.
--- stdin
perftsuite perftsuite_marks.epd version
--- stdout
Quillmoth v2.1.0.QV

> FEN 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1': ..
FEN 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1': x.
FEN 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1': .

FEN '4k3/8/8/8/8/8/8/4K3 w - - 0 1': 
FEN '4k3/8/8/8/8/8/8/4K3 w - - 0 1': .
FEN '4k3/8/8/8/8/8/8/4K3 w - - 0 1': xxxxx.
FEN 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1': .
FEN '4k3/8/8/8/8/8/8/4K3 w - - 0 1': .xx
FEN 'rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3': ...............................................................................................................................
> v2.1.0.QV
> 
--- stderr
Illegal position 'xyz'

--- end
