# Depth 1 from the start position: each legal move once with the count 1, in the order
# of the staged move list. The depth may stand on the next line; the words after it are
# commands of their own.
--- stdin
divide
1 version
--- stdout
Quillmoth v2.1.0.QV

> 
a2a3 1
a2a4 1
b2b3 1
b2b4 1
c2c3 1
c2c4 1
d2d3 1
d2d4 1
e2e3 1
e2e4 1
f2f3 1
f2f4 1
g2g3 1
g2g4 1
h2h3 1
h2h4 1
b1c3 1
b1a3 1
g1h3 1
g1f3 1

Moves: 20
Positions: 20
> v2.1.0.QV
> 
--- end
