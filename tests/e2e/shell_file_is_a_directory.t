# A directory is no file: "testsuite" and "perftsuite" cannot open it, whether or not the
# system would open it as a stream; the shell reads on.
--- stdin
testsuite .
perftsuite . version
--- stdout
Quillmoth v2.1.0.QV

> > > v2.1.0.QV
> 
--- stderr
Cannot open '.': No such file or directory
Cannot open '.': No such file or directory

--- end
