# -h ends the run before -x is looked at.
args: -h -x
--- stdin
version
--- stdout
Usage: quillmoth [options]

Options:
  -c             use colored output                                             
  -l <file>      write log to <file>                                            
  -m <size>      set material table size to <size> megabytes                    
  -t <size>      set transposition table size to <size> megabytes               

Report bugs to <quillmoth-bugs@users.noreply.quillmoth.org>

--- end
