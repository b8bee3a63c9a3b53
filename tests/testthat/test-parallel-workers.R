# How the chunks share out over workers: one block per worker on a grid the
# problem size fixes, each worker's threads by the machine it finds itself
# on, jobs by the work under a scheduler, and a lost worker named as such.

# The tarnwick_worker_started conditions of evaluating `expr`.
worker_starts <- function(expr) {
  starts <- list()
  withCallingHandlers(force(expr), tarnwick_worker_started = function(c) {
    starts[[length(starts) + 1L]] <<- c
  })
  starts
}

test_that("the chunk grid is the problem size's alone and covers every item once", {
  cases <- list(list("dense_pairs", 4950, 3), list("dense_pairs", 1e6, 6),
                list("dense_pairs", 1999, 1), list("sparse_pairs", 600, 3),
                list("sparse_pairs", 1e5, 16), list("flow_ties", 4140, 2),
                list("betweenness_sources", 40, 3), list("betweenness_sources", 3200, 32),
                list("distance_sources", 6400, 64), list("distance_sources", 0, 0))
  for (case in cases) {
    grid <- tarnwick:::chunk_grid(case[[1]], case[[2]])
    expect_length(grid, case[[3]])
    expect_identical(as.double(unlist(grid)), as.double(seq_len(case[[2]])))
  }
  # Blocks of consecutive chunks, one per worker, their lengths within one.
  expect_identical(lengths(tarnwick:::even_blocks(6, 4)), c(1L, 2L, 1L, 2L))
  expect_identical(unlist(tarnwick:::even_blocks(7, 3)), 1:7)
  expect_length(tarnwick:::even_blocks(2, 5), 2)
  # A block carries its own pairs, its chunks renumbered into them.
  job <- structure(list(sources = 11:20, sinks = 21:30, w = diag(2)),
                   per_item = c("sources", "sinks"))
  mine <- tarnwick:::block_job(job, list(4:5, 6:8))
  expect_identical(mine$job$sources, 14:18)
  expect_identical(mine$job$sinks, 24:28)
  expect_identical(mine$job$w, job$w)
  expect_identical(mine$chunks, list(1:2, 3:5))
  expect_identical(mine$job$sources[mine$chunks[[2]]], job$sources[6:8])
  # A long run travels as its ends.
  mine <- tarnwick:::block_job(job, list(3e5 + 1:1e5))
  expect_lt(length(serialize(mine$chunks, NULL)), 1000)
})

test_that("ties listed both ways, runs of pairs and constant columns travel once, bit for bit", {
  set.seed(5)
  half <- data.frame(from = sample.int(3000L, 5000, TRUE), to = sample.int(3000L, 5000, TRUE),
                     weight = runif(5000), sign = 1)
  both <- rbind(half, data.frame(from = half$to, to = half$from, weight = half$weight,
                                 sign = half$sign))
  named <- both
  rownames(named) <- paste0("t", seq_len(nrow(named)))
  once <- rbind(half, half)
  job <- list(edges = both, named = named, once = once, n = 3000L,
              sources = rep(1:100, each = 99),
              sinks = unlist(lapply(1:100, function(i) seq_len(99) + i)),
              zeros = double(6000), random = sample.int(5000L), k = 1L)
  packed <- tarnwick:::packed_job(job)
  expect_s3_class(packed$edges, "tarnwick_packed_mirror")
  expect_s3_class(packed$named, "tarnwick_packed_mirror")
  expect_s3_class(packed$sources, "tarnwick_packed_steps")
  expect_s3_class(packed$zeros, "tarnwick_packed_constant")
  # Not both ways, or no few runs: as they are.
  expect_identical(packed$once, once)
  expect_identical(packed$random, job$random)
  expect_identical(tarnwick:::unpacked_job(packed), job)
  # The edges in about the bytes of the ties once, their constant signs aside.
  expect_lt(length(serialize(packed$edges, NULL)), 1.1 * length(serialize(half[1:3], NULL)))
  expect_lt(length(serialize(packed[c("sources", "sinks")], NULL)), 5000)
})

test_that("all pairs of resistances use every worker, with the same results", {
  old <- future::plan(future::sequential)
  on.exit(future::plan(old), add = TRUE)
  w <- random_connected(100, 150, 3)
  s <- matrix(1, 100, 100); s[4, 9] <- s[9, 4] <- -1
  one <- effective_resistance(w, signs = s, progress = FALSE)
  future::plan(future::multisession, workers = 3)
  starts <- worker_starts(r <- effective_resistance(w, signs = s, progress = FALSE))
  expect_identical(r, one)
  expect_setequal(vapply(starts, `[[`, 1L, "block"), 1:3)
  expect_length(unique(vapply(starts, `[[`, 1, "pid")), 3)
  # Another chunk_size: the same resistances; the sums to rounding.
  future::plan(future::sequential)
  other <- effective_resistance(w, signs = s, progress = FALSE, chunk_size = 700)
  expect_identical(other$pairs, one$pairs)
  expect_equal(other$currents, one$currents, tolerance = 1e-12)
})

test_that("workers named as two machines find they share one and split its cores", {
  f <- random_connected(40, 50, 7)
  share <- tarnwick:::worker_thread_share(2)
  cl <- parallel::makeCluster(2)
  on.exit(parallel::stopCluster(cl), add = TRUE)
  # Two aliases of this machine, as ssh would reach it.
  cl[[1]]$host <- "aliasA"
  cl[[2]]$host <- "aliasB.example.org"
  starts <- worker_starts(b <- geodesic_betweenness(f, cl = cl))
  expect_identical(b, geodesic_betweenness(f))
  expect_length(starts, 2)
  for (s in starts) {
    expect_identical(s$threads, share)
    expect_identical(s$host, "localhost")
  }
  expect_lte(sum(vapply(starts, `[[`, 1L, "threads")),
             max(2L, parallelly::availableCores(omit = 0)))
  # A plan of a localhost and an address: its workers are probed.
  old <- future::plan(future::cluster, workers = c("localhost", "127.0.0.1"),
                      rscript_libs = .libPaths())
  on.exit(future::plan(old), add = TRUE)
  starts <- worker_starts(geodesic_betweenness(f))
  expect_identical(vapply(starts, `[[`, 1L, "threads"), c(share, share))
})

test_that("a scheduler's plan submits jobs by the expected work, not one per chunk", {
  skip_if_not_installed("future.batchtools")
  # The jobs' registries go to a temporary folder, not the tests' own.
  options_before <- options(future.cache.path = tempfile("tarnwick-jobs"))
  on.exit(options(options_before), add = TRUE)
  old <- future::plan(future.batchtools::batchtools_multicore, workers = 100)
  on.exit(future::plan(old), add = TRUE)
  expect_identical(future::nbrOfWorkers(), 100)
  here <- tarnwick:::machine_identity()
  cases <- list(list(seconds = NA, chunks = 16, jobs = 1L), list(seconds = 50, chunks = 16, jobs = 1L),
                list(seconds = 2000, chunks = 16, jobs = 6L),
                list(seconds = 1e6, chunks = 16, jobs = 16L))
  for (case in cases) {
    w <- tarnwick:::plan_workers(NULL, case$chunks, function() case$seconds)
    expect_identical(w$blocks, case$jobs)
    # The jobs run here, so each takes its share of this machine.
    expect_identical(w$machines$counts[[here]], case$jobs)
  }
  # On a remote scheduler each job takes all of its allocation.
  future::plan(future.batchtools::batchtools_custom,
               cluster.functions = batchtools::makeClusterFunctionsSSH(
                 list(batchtools::Worker$new("localhost", ncpus = 1))), workers = 100)
  w <- tarnwick:::plan_workers(NULL, 16, function() 2000)
  expect_identical(w$blocks, 6L)
  expect_length(w$machines$counts, 0)
  expect_identical(w$machines$otherwise, 1L)
  # A real call: all pairs of resistances (three chunks, seconds of work)
  # as one job with every core, the same results. Not under the sanitizers:
  # the scheduler's multicore jobs run `ps`, which hangs with their runtime
  # preloaded.
  skip_if(nzchar(Sys.getenv("TARNWICK_SANITIZED")),
          "a multicore scheduler's ps hangs with the sanitizers preloaded")
  future::plan(future.batchtools::batchtools_custom,
               cluster.functions = batchtools::makeClusterFunctionsMulticore(3), workers = 100)
  w <- random_connected(100, 150, 3)
  starts <- worker_starts(r <- effective_resistance(w, progress = FALSE))
  expect_length(starts, 1)
  expect_identical(starts[[1]]$threads, tarnwick:::worker_thread_share(1))
  future::plan(future::sequential)
  expect_identical(r, effective_resistance(w, progress = FALSE))
})

test_that("a worker killed mid-call gives an error naming the function, now and next time", {
  cl <- parallel::makeCluster(1)
  on.exit(try(parallel::stopCluster(cl), silent = TRUE), add = TRUE)
  caller <- quote(effective_resistance(w, cl = cl))
  # The chunk waits long enough that the worker is killed while on it.
  waits <- function(job, chunk) {
    Sys.sleep(120)
    chunk
  }
  err <- tryCatch(withCallingHandlers(
    tarnwick:::run_chunks(list(1, 2), waits, NULL, cl = cl, caller = caller),
    tarnwick_worker_started = function(c) tools::pskill(c$pid, tools::SIGKILL)),
    error = identity)
  expect_identical(conditionCall(err), caller)
  expect_match(conditionMessage(err), "worker was lost.*cluster must be set up again")
  err <- tryCatch(tarnwick:::run_chunks(list(1, 2), function(job, chunk) chunk, NULL, cl = cl,
                                        caller = caller),
                  error = identity)
  expect_identical(conditionCall(err), caller)
  expect_match(conditionMessage(err), "worker was lost.*cluster must be set up again")
})

test_that("the vignette's Slurm resources render to valid sbatch options", {
  skip_if_not_installed("future.batchtools")
  skip_if_not_installed("brew")
  # The vignette's source, as installed or in the checkout.
  file <- c(system.file("doc", "tarnwick.Rmd", package = "tarnwick"),
            test_path("..", "..", "vignettes", "tarnwick.Rmd"))
  file <- file[nzchar(file) & file.exists(file)]
  skip_if(!length(file), "the vignette's source is not at hand")
  vignette <- readLines(file[1])
  from <- grep("^```\\{r plan-slurm", vignette)
  expect_length(from, 1)
  to <- from + which(vignette[-(1:from)] == "```")[1]
  code <- parse(text = vignette[(from + 1):(to - 1)])
  plans <- Filter(function(e) identical(e[[1]], quote(plan)), as.list(code))
  expect_length(plans, 1)
  resources <- eval(plans[[1]][["resources"]], baseenv())
  template <- system.file("templates", "slurm.tmpl", package = "future.batchtools")
  # As batchtools renders a template: brew with the job's values in scope.
  env <- list2env(list(job.name = "job", log.file = "job.log", uri = "job.rds",
                       resources = resources))
  lines <- strsplit(paste(utils::capture.output(brew::brew(template, envir = env)),
                          collapse = "\n"), "\n")[[1]]
  lines <- grep("^#SBATCH", lines, value = TRUE)
  options <- unlist(regmatches(lines, gregexpr("--[a-z-]+(?==)", lines, perl = TRUE)))
  # sbatch's long options (sbatch(1)) that take a value.
  sbatch <- c("account", "array", "chdir", "constraint", "cpus-per-task", "error", "exclusive",
              "gres", "job-name", "mem", "mem-per-cpu", "nodes", "ntasks", "ntasks-per-node",
              "output", "partition", "qos", "time", "tmp")
  expect_true(all(c("--cpus-per-task", "--mem", "--time") %in% options))
  expect_true(all(sub("^--", "", options) %in% sbatch), info = paste(options, collapse = " "))
})
