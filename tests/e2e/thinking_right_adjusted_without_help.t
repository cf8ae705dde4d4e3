# Without "help" the thinking header and lines are right-adjusted.
args: -t 1
--- stdin
xboard new
post
sd 1
go
--- stdout re
Quillmoth v2\.1\.0\.QV

> 
 ply    score      time        nodes        pv
 +\d+ +-?\d+ +\d+ +\d+ +\S.*
move \S+

--- end
