args: -t
status: 1
--- stdin
version
--- stderr
<<ANY>>
Try 'quillmoth -h' for more information.

--- end
