# Two commands on one line, each with its own prompt; the help table has 80-character
# lines (86 for perft and divide) filled out with spaces.
--- stdin
version help
--- stdout
Quillmoth v2.1.0.QV

> v2.1.0.QV
> help                          display this screen                               
version                       display the version                               
setboard                      set the board according to <fen> position         
perft                         count all nodes at each depth from the starting position
divide                        count all nodes from each moves at the starting position
testsuite <epd> [<time>]      search each position of <epd> for <time> seconds  
perftsuite <epd>              compare perft results to each position of <epd>   
xboard                        start XBoard protocole mode                       
quit                          exit Quillmoth                                    
> 
--- end
