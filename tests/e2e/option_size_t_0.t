# A table size outside 1 to 2047 megabytes, or no number, is refused before the banner.
args: -t 0
status: 1
--- stdin
version
--- stderr
Invalid argument '0'
Try 'quillmoth -h' for more information.

--- end
