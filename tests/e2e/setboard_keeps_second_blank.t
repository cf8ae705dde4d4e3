# Only the first character after "setboard" is dropped: the stored text keeps one blank.
--- stdin
setboard  xyz 1
divide 1
--- stdout
Quillmoth v2.1.0.QV

> > 
> 
--- stderr
Illegal position ' xyz 1'

--- end
