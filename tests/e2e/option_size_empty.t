args: -m ''
status: 1
--- stderr
Invalid argument ''
Try 'quillmoth -h' for more information.

--- end
