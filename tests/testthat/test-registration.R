# Every registered .C routine runs its checks inside the error boundary: a
# call whose every argument is NA (of the registered type) must come back as
# an R error that names the routine. A routine registered with an unchecked
# worker instead would write through NA sizes or crash here.

test_that("every registered routine refuses an all-NA call with its own name", {
  routines <- getDLLRegisteredRoutines("tarnwick")$.C
  expect_gte(length(routines), 26)
  for (name in names(routines)) {
    arity <- routines[[name]]$numParameters
    args <- rep(list(NA_integer_), arity)
    # R checks the registered types; an argument R wants as a double takes
    # NA_real_. Try integer first and switch each refused argument.
    for (attempt in seq_len(arity + 1)) {
      msg <- tryCatch({
        do.call(.C, c(list(name), args, list(PACKAGE = "tarnwick", NAOK = TRUE)))
        ""
      }, error = conditionMessage)
      bad <- regmatches(msg, regexec("wrong type for argument ([0-9]+)", msg))[[1]]
      if (length(bad) == 0) break
      args[[as.integer(bad[2])]] <- NA_real_
    }
    expect_match(msg, paste0("^", name, ": "), info = name)
  }
})
