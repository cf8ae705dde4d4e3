# Sizes are read as std::stoi reads them: "64MB" is 64; 1 and 2047 are the limits.
# Words that are no options are ignored.
args: -t 64MB -m 4 -c -l quillmoth.log extra
--- stdin
version
--- stdout
Quillmoth v2.1.0.QV

> v2.1.0.QV
> 
--- end
