# A depth that is no whole number from 1 to 127 is refused; the word is used up and the
# shell reads on.
--- stdin
divide abc
divide 0
divide 128
divide 3x
divide -1
divide 99999999999
version
--- stdout
Quillmoth v2.1.0.QV

> > > > > > > v2.1.0.QV
> 
--- stderr
Invalid argument 'abc'
Invalid argument '0'
Invalid argument '128'
Invalid argument '3x'
Invalid argument '-1'
Invalid argument '99999999999'

--- end
