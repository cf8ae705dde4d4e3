# "help" leaves standard output left-adjusted for the rest of the run: the thinking
# header and lines come out that way. The blank after "xboard" is dropped and "new" is
# the first line of XBoard mode. Time, nodes and moves are the search's: any value.
args: -t 1
--- stdin
help xboard new
post
sd 1
go
--- stdout re
Quillmoth v2\.1\.0\.QV

> help                          display this screen                               
version                       display the version                               
setboard                      set the board according to <fen> position         
perft                         count all nodes at each depth from the starting position
divide                        count all nodes from each moves at the starting position
testsuite <epd> \[<time>\]      search each position of <epd> for <time> seconds  
perftsuite <epd>              compare perft results to each position of <epd>   
xboard                        start XBoard protocole mode                       
quit                          exit Quillmoth                                    
> 
ply score    time      nodes        pv        
\d+ +-?\d+ +\d+ +\d+ +\S.*
move \S+

--- end
