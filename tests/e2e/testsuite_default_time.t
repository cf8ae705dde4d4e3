# Without a time each position gets 10 seconds; lines lacking " bm " or ";" are skipped,
# so a file without a test line gives 0 out of 0.
args: -t 1 -m 1
--- stdin
testsuite testsuite_no_bm.epd

--- stdout
Quillmoth v2.1.0.QV

> Loading 'testsuite_no_bm.epd', 10s per move
Result: 0/0
> 
--- end
