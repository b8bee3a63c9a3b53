# The memory check counts the partial buffers of the threaded routines:
# two per thread beyond one thread, each of the kernel's scratch.

test_that("a call whose result fits but whose threads' scratch does not is refused", {
  # 200 nodes and 40,000 parallel ties: the n x n results take 0.3 MB, a
  # search's heap over the ties about 3 MB per buffer, and each of the 13
  # chunks of sources can take a thread.
  set.seed(3)
  el <- data.frame(from = sample.int(200, 40000, TRUE), to = sample.int(200, 40000, TRUE),
                   weight = runif(40000, 0.5, 2))
  old_threads <- get_tarnwick_threads()
  old <- options(tarnwick.memory_gb = getOption("tarnwick.memory_gb"))
  on.exit({
    options(old)
    set_tarnwick_threads(old_threads)
  })
  calls <- list(
    list(name = "shortest_distances()", gb = 0.015, run = function() shortest_distances(el)),
    list(name = "geodesic_betweenness()", gb = 0.03, run = function() geodesic_betweenness(el)))
  for (case in calls) {
    options(tarnwick.memory_gb = case$gb)
    set_tarnwick_threads(1)
    expect_silent(one <- case$run())
    set_tarnwick_threads(7)
    threads <- get_tarnwick_threads()  # 2 under R CMD check's core limit
    msg <- tryCatch({
      case$run()
      ""
    }, error = conditionMessage)
    expect_match(msg, paste0("^", gsub("([()])", "\\\\\\1", case$name), " would need about "),
                 info = case$name)
    expect_match(msg, sprintf("GB of the estimate is the scratch of %d threads", threads),
                 fixed = TRUE, info = case$name)
    expect_match(msg, "set_tarnwick_threads()", fixed = TRUE, info = case$name)
    # The named estimate is the whole of it: more than the limit, of which
    # the scratch is the larger part.
    gb <- as.numeric(regmatches(msg, regexpr("[0-9.e+-]+(?= GB of memory)", msg, perl = TRUE)))
    scratch <- as.numeric(regmatches(msg, regexpr("[0-9.e+-]+(?= GB of the estimate)", msg,
                                                  perl = TRUE)))
    expect_gt(gb, case$gb)
    expect_gt(scratch, gb / 2)
  }
})

test_that("recourse betweenness over all pairs counts its detour distances", {
  # 200 nodes and 3,000 listed ties: the n x n results are 0.3 MB, the
  # distances of up to two searches per tie (read both ways) 19 MB.
  set.seed(4)
  el <- data.frame(from = sample.int(200, 3000, TRUE), to = sample.int(200, 3000, TRUE))
  old <- options(tarnwick.memory_gb = 0.01)
  on.exit(options(old))
  expect_error(recourse_betweenness(el), "^recourse_betweenness\\(\\) would need about 0.0")
  # One pair needs one E-by-n table: it fits.
  expect_s3_class(recourse_betweenness(el, source = 1, target = 2), "data.frame")
})
