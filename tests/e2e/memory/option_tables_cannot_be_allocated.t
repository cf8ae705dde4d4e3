# Tables that cannot be allocated end the run before the banner, like a bad option.
args: -t 2047
status: 1
--- stdin
version
--- stderr
Cannot allocate the hash tables (2048 MB)
Try 'quillmoth -h' for more information.

--- end
