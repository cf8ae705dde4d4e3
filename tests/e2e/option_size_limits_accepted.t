args: -t 1 -m 2047
--- stdout
Quillmoth v2.1.0.QV

> 
--- end
