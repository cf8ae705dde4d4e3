# getopt's own diagnostic (worded by the platform), then the hint; no banner.
args: -x
status: 1
--- stdin
version
--- stderr
<<ANY>>
Try 'quillmoth -h' for more information.

--- end
