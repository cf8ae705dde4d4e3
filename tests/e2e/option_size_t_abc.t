# A table size outside 1 to 2047 megabytes, or no number, is refused before the banner.
args: -t abc
status: 1
--- stdin
version
--- stderr
Invalid argument 'abc'
Try 'quillmoth -h' for more information.

--- end
