# No file name before the end of input: the name is empty.
--- stdin
perftsuite
--- stdout
Quillmoth v2.1.0.QV

> > 
--- stderr
Cannot open '': No such file or directory

--- end
