# "testsuite" as the last word: the file name is empty.
args: -t 1 -m 1
--- stdin
testsuite
--- stdout
Quillmoth v2.1.0.QV

> > 
--- stderr
Cannot open '': No such file or directory

--- end
