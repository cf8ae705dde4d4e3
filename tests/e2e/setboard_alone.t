# "setboard" alone makes the current position empty text, which "divide" then refuses.
--- stdin
setboard
divide 1
--- stdout
Quillmoth v2.1.0.QV

> > 
> 
--- stderr
Illegal position ''

--- end
