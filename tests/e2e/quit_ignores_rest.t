# "quit" ends the run at once: the words after it are never read.
--- stdin
quit version
version
--- stdout
Quillmoth v2.1.0.QV

> 
--- end
