# No depth before the end of input: refused, then the run ends.
--- stdin
divide
--- stdout
Quillmoth v2.1.0.QV

> > 
--- stderr
Invalid argument ''

--- end
