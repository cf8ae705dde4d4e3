# A position that cannot be loaded is reported and nothing is counted.
--- stdin
setboard xyz
perft
version
--- stdout
Quillmoth v2.1.0.QV

> > > v2.1.0.QV
> 
--- stderr
Illegal position 'xyz'

--- end
