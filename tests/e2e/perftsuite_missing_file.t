# A file that cannot be opened is reported; the shell reads on.
--- stdin
perftsuite missing.epd version
--- stdout
Quillmoth v2.1.0.QV

> > v2.1.0.QV
> 
--- stderr
Cannot open 'missing.epd': No such file or directory

--- end
