# A mated position has no move lines and zero counts; 127 is the deepest depth taken.
--- stdin
setboard rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3
divide 127
--- stdout
Quillmoth v2.1.0.QV

> > 

Moves: 0
Positions: 0
> 
--- end
