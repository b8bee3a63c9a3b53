# Rows of the bad-input table and the runner that checks each one.
#
# A row calls `fun` with the arguments in `args`. It either raises an R error
# matching `error`, or returns, and then `check` (if any) looks at the result.
# Either way the argument vectors must come back bit for bit as they were
# passed, and no output may have been written past its end: outputs made by
# guarded() carry guard entries after their length, which must still hold
# the guard value in the result of a .C call.

guard_real <- -7.25e-77
guard_int <- -777777L
guard_count <- 3L

# An output vector of `length` entries (filled with `fill`) and guard entries.
guarded <- function(length, fill = 0, type = c("double", "integer")) {
  type <- match.arg(type)
  if (type == "double") c(rep(as.double(fill), length), rep(guard_real, guard_count))
  else c(rep(as.integer(fill), length), rep(guard_int, guard_count))
}

has_guard <- function(v) {
  is.atomic(v) && length(v) >= guard_count &&
    identical(tail(v, guard_count), rep(if (is.integer(v)) guard_int else guard_real, guard_count))
}

bad_row <- function(label, fun, args = list(), error = NULL, check = NULL) {
  list(label = label, fun = fun, args = args, error = error, check = check)
}

# A row calling a .C entry point; NA, NaN and infinities pass to the library.
c_row <- function(label, routine, args, error = NULL, check = NULL, naok = TRUE) {
  bad_row(label, function(...) .C(routine, ..., PACKAGE = "tarnwick", NAOK = naok), args,
          error, check)
}

run_bad_row <- function(row) {
  before <- serialize(row$args, NULL)
  guarded_at <- which(vapply(row$args, has_guard, logical(1)))
  if (!is.null(row$error)) {
    expect_error(do.call(row$fun, row$args), row$error, info = row$label)
  } else {
    result <- tryCatch(do.call(row$fun, row$args), error = function(e) e)
    if (inherits(result, "error")) {
      fail(sprintf("%s: unexpected error: %s", row$label, conditionMessage(result)))
      return(invisible())
    }
    for (i in guarded_at)
      expect_true(has_guard(result[[i]]), info = sprintf("%s: argument %d written past its end",
                                                        row$label, i))
    if (!is.null(row$check)) row$check(result)
  }
  expect_identical(serialize(row$args, NULL), before,
                   info = sprintf("%s: an argument was changed", row$label))
}
