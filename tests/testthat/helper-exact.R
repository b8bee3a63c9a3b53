# Exact effective resistances of a tie list (from, to, weight; nodes 1..n)
# from an arbitrary-precision solve (exact-resistances.py, mpmath), as an
# n x n matrix (Inf between components); and the checks that the oracle is
# here.

exact_resistances <- function(el, n) {
  src <- tempfile(); dst <- tempfile()
  writeLines(c(n, sprintf("%d %d %.17g", el$from, el$to, el$weight)), src)
  status <- system2("/usr/bin/python3", c(shQuote(test_path("exact-resistances.py")), src, dst))
  if (status != 0) stop("the exact solve failed")
  r <- utils::read.table(dst, col.names = c("a", "b", "r"))
  m <- matrix(Inf, n, n)
  diag(m) <- 0
  m[cbind(r$a, r$b)] <- m[cbind(r$b, r$a)] <- r$r
  m
}

has_mpmath <- function() {
  file.exists("/usr/bin/python3") &&
    system2("/usr/bin/python3", c("-c", shQuote("import mpmath")), stdout = FALSE,
            stderr = FALSE) == 0
}

skip_without_mpmath <- function() skip_if_not(has_mpmath(), "no /usr/bin/python3 with mpmath")
