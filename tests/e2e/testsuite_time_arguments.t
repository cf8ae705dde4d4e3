# Words after the time are ignored; the largest time whose centiseconds fit 32 bits is taken.
# A time that is no number, below 1 s or too large, and a lone blank, are refused.
# A missing file is reported first, whatever the time.
args: -t 1 -m 1
--- stdin
testsuite testsuite_no_bm.epd 5 seconds please
testsuite testsuite_no_bm.epd 21474836
testsuite testsuite_no_bm.epd x5
testsuite testsuite_no_bm.epd 
testsuite testsuite_no_bm.epd 0
testsuite testsuite_no_bm.epd -3
testsuite testsuite_no_bm.epd 21474837
testsuite testsuite_no_bm.epd 99999999999
testsuite missing.epd x5

--- stdout
Quillmoth v2.1.0.QV

> Loading 'testsuite_no_bm.epd', 5s per move
Result: 0/0
> Loading 'testsuite_no_bm.epd', 21474836s per move
Result: 0/0
> > > > > > > > 
--- stderr
Invalid argument 'x5'
Invalid argument ''
Invalid argument '0'
Invalid argument '-3'
Invalid argument '21474837'
Invalid argument '99999999999'
Cannot open 'missing.epd': No such file or directory

--- end
