# Pieces of one kind are listed, and so generated, in the order the FEN text names them,
# from a8: the d4 knight before the one on b1, the d5 pawn's capture before the g2 pawn's
# of equal value, Black's a7 pawn before b6 and the a8 rook before a2.
--- stdin
setboard 4k3/8/8/8/3N4/8/8/1N2K3 w - - 0 1
divide 1
setboard r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1
divide 1
setboard r3k3/p7/1p6/8/8/8/r7/4K3 b - - 0 1
divide 1
--- stdout
Quillmoth v2.1.0.QV

> > 
d4e6 1
d4f5 1
d4f3 1
d4e2 1
d4c2 1
d4b3 1
d4b5 1
d4c6 1
b1c3 1
b1d2 1
b1a3 1
e1e2 1
e1f2 1
e1f1 1
e1d1 1
e1d2 1

Moves: 16
Positions: 16
> > 
e2a6 1
f3f6 1
d5e6 1
g2h3 1
e5d7 1
e5f7 1
e5g6 1
f3h3 1
d5d6 1
a2a3 1
a2a4 1
b2b3 1
g2g3 1
g2g4 1
e5g4 1
e5d3 1
e5c4 1
e5c6 1
c3d1 1
c3b1 1
c3a4 1
c3b5 1
d2e3 1
d2f4 1
d2g5 1
d2h6 1
d2c1 1
e2f1 1
e2d1 1
e2d3 1
e2c4 1
e2b5 1
a1b1 1
a1c1 1
a1d1 1
h1g1 1
h1f1 1
f3f4 1
f3f5 1
f3g4 1
f3h5 1
f3g3 1
f3e3 1
f3d3 1
e1f1 1
e1d1 1
e1g1 1
e1c1 1

Moves: 48
Positions: 48
> > 
a7a6 1
a7a5 1
b6b5 1
a8b8 1
a8c8 1
a8d8 1
a2a3 1
a2a4 1
a2a5 1
a2a6 1
a2b2 1
a2c2 1
a2d2 1
a2e2 1
a2f2 1
a2g2 1
a2h2 1
a2a1 1
e8f8 1
e8f7 1
e8e7 1
e8d7 1
e8d8 1

Moves: 23
Positions: 23
> 
--- end
