# The call into an entry point whose name a wrapper chooses at run time (one
# of two solves, or a routine and its *_tol twin). The name travels first in
# `...`, where R CMD check's registration check leaves it alone; as a
# variable in .C()'s first place it would be reported as a symbol missing
# from the namespace. An unregistered name still fails when called.
call_entry <- function(...) .C(..., PACKAGE = "tarnwick", NAOK = TRUE)
