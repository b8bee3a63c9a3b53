.onLoad <- function(libname, pkgname) {
  threads_call(1L, as.integer(min(default_threads(), .Machine$integer.max)))
}
