# Command words match exactly; each unknown word is reported and the shell goes on.
--- stdin
Help
foo bar version
--- stdout
Quillmoth v2.1.0.QV

> > > > v2.1.0.QV
> 
--- stderr
Invalid command 'Help'
Invalid command 'foo'
Invalid command 'bar'

--- end
