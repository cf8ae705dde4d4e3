# No input at all: banner, empty line, a prompt without line end, and end as "quit".
--- stdout
Quillmoth v2.1.0.QV

> 
--- end
