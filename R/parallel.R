# The one chunk runner of the heavy functions. Work is cut into chunks (of
# pairs, or of sources) whose boundaries depend on the problem size alone;
# the chunks run where the user's future plan says (sequential by default,
# or multisession, a cluster over ssh, MPI, a batch scheduler), or on the
# parallel cluster given as `cl`. Each worker takes one contiguous block of
# chunks in one future, so the network travels to it once, as a global of
# that future. Chunk results come back in chunk order and every caller
# reduces them in that order, so results are identical whichever plan ran
# them. Progress is reported per chunk through progressr.

#' Parallel and distributed runs, progress and interrupts
#'
#' The heavy functions ([effective_resistance()], [resistance_matrix()],
#' [kirchhoff_index()], [current_flow_betweenness()],
#' [current_flow_closeness()], [geodesic_betweenness()],
#' [shortest_distances()], [recourse_betweenness()]) cut their work into
#' chunks of pairs or of sources and run the chunks through the future
#' framework: `future::plan()` decides where (one process by default; see the
#' section on many machines in `vignette("tarnwick")`). Their `cl` argument
#' takes a cluster of [parallel::makeCluster()] instead and runs the chunks
#' there.
#' Chunk boundaries depend on the size of the problem only, and the chunks'
#' results are combined in chunk order, so results are identical under every
#' plan. Each worker takes one block of consecutive chunks and runs it on
#' its share of its machine's cores: [parallelly::availableCores()] there
#' (which honours a scheduler's allocation, such as Slurm's cpus-per-task)
#' divided by the plan's workers on that machine. The workers tell which
#' machine they are on themselves (by its machine and boot id, else its name
#' and addresses), so two names or addresses of one machine count as one.
#'
#' Under a batch scheduler's plan (future.batchtools), whose worker count is
#' a limit on jobs rather than a count of machines, a call submits jobs by
#' its expected work: three per thousand seconds of the library's estimate
#' (one where it makes none), each using every core its allocation gives
#' (its share, where the jobs run on this machine).
#'
#' A worker lost during a call (its process killed, its connection broken)
#' stops the call with an error naming the function called and saying that
#' the cluster (or plan) must be set up again.
#'
#' Progress is reported per chunk through progressr: it is shown when
#' progressr's handlers are enabled (`progressr::handlers(global = TRUE)`, or
#' the call wrapped in `progressr::with_progress()`), or with
#' `progress = TRUE`.
#'
#' Each worker signals a condition of class `tarnwick_worker_started`
#' (with fields `block`, `pid`, `host`, which is `"localhost"` for a worker
#' on this machine and `"remote"` otherwise, and `threads`, its share of its
#' machine's cores) when it starts its share; it reaches calling handlers
#' around the call, for example to see that every worker is at work.
#'
#' An interrupt (Ctrl-C, in a terminal or an IDE) stops the call with an
#' error naming the function called. Workers on this machine are interrupted
#' too, and the call returns once each is back in its loop, so that the
#' cluster or plan answers the next call; a worker on another machine is
#' given two seconds to finish its share. If a worker is still busy then, the
#' error says that the cluster (or plan) must be set up again.
#'
#' A worker on this machine that has run a share of this package (or, for a
#' `cl` cluster, been given one call of it) takes interrupts only while it
#' runs such a share, and ignores them otherwise: an interrupt that reached it
#' while it reads a call or sends a value back would leave the cluster out of
#' step with the session. Other code run on such a worker afterwards cannot
#' be interrupted by a signal; stop it with `parallel::stopCluster()` or
#' `future::plan()` as usual.
#' @name tarnwick-parallel
NULL

# Stops unless `cl` is NULL or a parallel cluster.
check_cluster <- function(cl) {
  if (!is.null(cl) && !inherits(cl, "cluster"))
    stop("cl must be a cluster from parallel::makeCluster()", call. = FALSE)
}

# Splits 1..count into consecutive chunks of `size` (the last may be
# shorter).
consecutive_chunks <- function(count, size) {
  if (count == 0) return(list())
  # Whole sizes: the runs directly (a factor of millions of items is slow).
  if (size != floor(size)) return(unname(split(seq_len(count), ceiling(seq_len(count) / size))))
  lapply(seq(1, count, by = size), function(a) seq.int(a, min(count, a + size - 1)))
}

# The chunk grid of `count` items of `kind` (a kind of the library's chunk
# grid: "dense_pairs", "sparse_pairs", "flow_ties", "betweenness_sources",
# "distance_sources"), chosen by the library from the count alone.
chunk_grid <- function(kind, count) {
  codes <- c(dense_pairs = 0L, sparse_pairs = 1L, flow_ties = 2L, betweenness_sources = 3L,
             distance_sources = 4L)
  items <- .C("chunk_items_c", codes[[kind]], as.double(count), items = double(1),
              PACKAGE = "tarnwick")$items
  consecutive_chunks(count, items)
}

# Source chunks of an all-sources computation over `n` nodes.
source_chunks <- function(n) chunk_grid("distance_sources", n)

# Runs kernel(job, chunk) for every chunk and returns the results in chunk
# order. `kernel` names a function of this namespace (or is one), `job`
# holds what every chunk needs (the network), `caller` is the call the user
# made, named by the errors of an interrupt or a failed chunk.
#
# With `fold` (a function of the running value and one chunk's result), the
# results are folded in chunk order from `init` instead of returned: in one
# process each chunk is folded as soon as it returns, so that only the
# running value and one chunk's result are held.
#
# `seconds`, a function, gives the library's estimate of the whole work in
# seconds; a scheduler's plan submits jobs by it (scheduler_jobs()).
run_chunks <- function(chunks, kernel, job, progress = FALSE, cl = NULL, caller = NULL,
                       fold = NULL, init = NULL, seconds = NULL) {
  check_cluster(cl)
  if (!length(chunks)) return(if (is.null(fold)) list() else init)
  if (isTRUE(progress) && !isTRUE(progressr::handlers(global = NA)))
    return(progressr::with_progress(run_chunk_futures(chunks, kernel, job, TRUE, cl, caller,
                                                      fold, init, seconds),
                                    enable = TRUE))
  run_chunk_futures(chunks, kernel, job, isTRUE(progress), cl, caller, fold, init, seconds)
}

# run_chunks() once progress is set up: `progress` TRUE reports it even
# where progressr is not enabled (it is not by default outside interactive
# sessions).
run_chunk_futures <- function(chunks, kernel, job, progress, cl, caller, fold = NULL,
                              init = NULL, seconds = NULL) {
  here <- is.null(cl) && inherits(future::plan("next"), "sequential")
  # Before anything is sent: a busy worker would answer with a stale value.
  if (!here) refuse_while_unfinished(caller, cl)
  if (!here) workers <- lost_worker_as_error(plan_workers(cl, length(chunks), seconds), caller, cl)
  p <- progressr::progressor(steps = length(chunks),
                             enable = progress || isTRUE(getOption("progressr.enable", TRUE)))
  # One process: the same chunks run here, without a future's overhead.
  if (here && !is.null(fold)) {
    acc <- run_chunk_block(chunks, kernel, job, NULL, Sys.getpid(), p, fold = fold, init = init)
    failed_chunk(acc, caller)
    return(acc)
  }
  # The first block folds its chunks itself, from `init`: the very
  # additions this session would make first (a fold of this package's, so
  # that it travels as a name).
  first <- if (!here && !is.null(fold) && identical(environment(fold), asNamespace("tarnwick")))
    list(fold = fold, init = init)
  out <- if (here) run_chunk_block(chunks, kernel, job, NULL, Sys.getpid(), p)
  else lost_worker_as_error(chunks_on_workers(chunks, kernel, job, workers, p, caller, cl,
                                              first),
                            caller, cl)
  if (!is.null(first)) {
    failed_chunk(out[[1]], caller)
    init <- out[[1]]
    out <- out[-1]
  }
  for (v in out) failed_chunk(v, caller)
  if (is.null(fold)) return(out)
  acc <- init
  for (k in seq_along(out)) {
    acc <- fold(acc, out[[k]])
    out[k] <- list(NULL)
  }
  acc
}

# What a local worker of a `cl` cluster runs before each call: finds the
# package where the session found it (`lib`), loads it and from then on
# takes interrupts only inside the blocks. An interrupt while it loads (a
# terminal's Ctrl-C) is caught and the loading retried, so that the worker
# always answers. Its environment is the base one: it travels alone, not
# with the caller's frame (which holds the network).
worker_setup <- function(lib) {
  .libPaths(c(lib, .libPaths()))
  repeat {
    held <- tryCatch({
      if (requireNamespace("tarnwick", quietly = TRUE))
        get("hold_worker_interrupts", envir = asNamespace("tarnwick"))()
      TRUE
    }, interrupt = function(e) FALSE)
    if (held) break
  }
  NULL
}
environment(worker_setup) <- baseenv()

# Stops with the error a chunk came back with, if it did.
failed_chunk <- function(v, caller) {
  if (inherits(v, "tarnwick_chunk_interrupted")) stop(interrupted_error(caller))
  if (inherits(v, "tarnwick_chunk_error")) {
    if (grepl("interrupted by the user", v$message, fixed = TRUE)) stop(interrupted_error(caller))
    stop(simpleError(v$message, caller))
  }
}

# The chunks in blocks of consecutive chunks, one per worker (or per job of
# a scheduler, `workers` as plan_workers() gives them), each block a future
# (on `cl` if given, else of the user's plan, which stays as it is); the
# chunks' results in chunk order. With `first` (a fold and its start), the
# first block's chunks come back folded, as the first result. A future is
# sent whole, and every answer read whole: an interrupt while one is on its
# way waits until it has gone, so that no worker is left reading half a
# message, nor this session.
# On an interrupt, stops the workers, collects their futures and fails.
chunks_on_workers <- function(chunks, kernel, job, workers, p, caller, cl, first = NULL) {
  blocks <- even_blocks(length(chunks), workers$blocks)
  started <- new.env()
  fs <- list()
  values <- withCallingHandlers(
    tryCatch({
      # Stored before the hold ends, so that an interrupt held back while a
      # future went out finds it in `fs` and collects it.
      for (b in seq_along(blocks))
        held_interrupts(fs[[b]] <- chunk_future(chunks[blocks[[b]]], b, kernel, job,
                                                workers$machines, p, cl, if (b == 1L) first))
      await_futures(fs)
      held_interrupts(lapply(fs, future::value, stdout = FALSE, signal = FALSE))
    }, interrupt = function(e) {
      stopped <- stop_workers(started, fs)
      if (!stopped) {
        unfinished$futures <- fs
        unfinished$on <- cl
        stop(simpleError(paste(
          "interrupted by the user, before every worker had stopped:",
          if (is.null(cl)) "set the plan again (future::plan()) before the next call"
          else "the cluster must be restarted (parallel::stopCluster(cl), then a new one)"),
          caller))
      }
      stop(interrupted_error(caller))
    }),
    tarnwick_worker_started = function(c) {
      assign(as.character(c$block), list(pid = c$pid, host = c$host), envir = started)
    })
  if (!is.null(first)) return(c(values[1], unlist(values[-1], recursive = FALSE)))
  unlist(values, recursive = FALSE)
}

interrupted_error <- function(caller) simpleError("interrupted by the user", caller)

# The futures of an interrupted call whose workers had not all stopped when
# it gave up (and its `cl`), until they are collected.
unfinished <- new.env(parent = emptyenv())

# Collects what has come back of an interrupted call's futures, and stops
# with an error naming `caller` if some are still running: a new future on
# their workers would wait for them, for as long as their blocks last.
refuse_while_unfinished <- function(caller, cl) {
  fs <- unfinished$futures
  if (is.null(fs)) return(invisible())
  # Collected whatever the cluster of this call: the future framework keeps
  # them in a registry that new clusters share, and a future whose worker
  # is gone must leave it before any other future is sent.
  running <- vapply(fs, function(f) {
    # A future of a cluster since stopped cannot be read: it is done with.
    done <- isTRUE(tryCatch(held_interrupts(future::resolved(f)), error = function(e) TRUE))
    if (done) try(held_interrupts(future::value(f, stdout = FALSE, signal = FALSE)),
                  silent = TRUE)
    !done
  }, NA)
  unfinished$futures <- if (any(running)) fs[running]
  # Another cluster is free of them.
  if (any(running) && identical(cl, unfinished$on))
    stop(simpleError(paste(
      "workers are still busy with an interrupted call:",
      if (is.null(cl)) "set the plan again (future::plan()) before the next call"
      else "the cluster must be restarted (parallel::stopCluster(cl), then a new one)"),
      caller))
  invisible()
}

# Evaluates `expr` (a call into the library made outside the chunk runner),
# turning the library's report of an interrupt into the error the chunk
# runner gives: "interrupted by the user", naming `caller`.
interrupts_as_caller <- function(expr, caller) {
  tryCatch(expr, error = function(e) {
    if (grepl("interrupted by the user", conditionMessage(e), fixed = TRUE))
      stop(interrupted_error(caller))
    stop(e)
  })
}

# 1..count in `blocks` runs of consecutive numbers (fewer when count is
# smaller), their lengths differing by one at most.
even_blocks <- function(count, blocks) {
  blocks <- max(1L, min(count, blocks))
  ends <- floor(seq_len(blocks) * count / blocks)
  Map(seq.int, c(1, ends[-blocks] + 1), ends)
}

# The workers a call's `chunks` chunks run on: `blocks`, how many blocks
# to make (one per worker, at most one per chunk; on a scheduler, jobs by
# the expected work), and `machines`, what each block needs to take its
# share of its machine's cores: this session's machine identity (`here`),
# the count of workers per machine identity as the workers report them
# (`counts`), and the count a block whose machine is not among them takes
# (`otherwise`). Workers on this machine of a cluster `cl` are also given
# this session's library path, so that they find the package.
plan_workers <- function(cl, chunks, seconds) {
  here <- machine_identity()
  if (!is.null(cl)) {
    ids <- identities_on_cluster(cl)
    # Workers on this machine find the package where this session found
    # it, and take interrupts only inside blocks from then on. The call and
    # its answers are not cut by an interrupt, which would leave the
    # answers for the next call to read.
    if (any(ids == here))
      held_interrupts(parallel::clusterCall(cl[ids == here], worker_setup,
                                            dirname(system.file(package = "tarnwick"))))
    return(workers_by_machine(min(length(cl), chunks), here, ids))
  }
  strategy <- future::plan("next")
  n <- future::nbrOfWorkers()
  n <- if (is.finite(n) && n >= 1) as.integer(n) else 1L
  if (inherits(strategy, "batchtools")) {
    # The job limit is no count of machines: jobs by the work, each with
    # the cores of its allocation, or its share where they run here.
    jobs <- scheduler_jobs(if (is.function(seconds)) seconds() else NA, min(n, chunks))
    counts <- if (local_scheduler(strategy)) stats::setNames(jobs, here) else integer()
    return(list(blocks = jobs, machines = list(here = here, counts = counts, otherwise = 1L)))
  }
  ids <- if (inherits(strategy, c("multisession", "multicore", "callr"))) rep(here, n) else {
    workers <- if (inherits(strategy, "cluster"))
      tryCatch(eval(formals(strategy)$workers), error = function(e) NULL)
    if (inherits(workers, "cluster")) identities_on_cluster(workers) else probed_identities(n)
  }
  workers_by_machine(min(n, chunks), here, ids)
}

workers_by_machine <- function(blocks, here, ids) {
  counts <- table(ids)
  counts <- stats::setNames(as.integer(counts), names(counts))
  list(blocks = blocks,
       machines = list(here = here, counts = counts, otherwise = max(c(1L, counts))))
}

# Jobs a scheduler's plan takes for `seconds` of expected work (NA:
# unknown, one job): three per thousand seconds, at least one, at most
# `most`.
scheduler_jobs <- function(seconds, most) {
  jobs <- if (is.na(seconds)) 1 else ceiling(3 * seconds / 1000)
  as.integer(max(1, min(most, jobs)))
}

# Whether a scheduler's plan runs its jobs on this machine.
local_scheduler <- function(strategy) {
  if (inherits(strategy, c("batchtools_multicore", "batchtools_local",
                           "batchtools_interactive")))
    return(TRUE)
  functions <- tryCatch(eval(formals(strategy)$cluster.functions), error = function(e) NULL)
  inherits(functions, "ClusterFunctions") &&
    isTRUE(functions$name %in% c("Multicore", "Socket", "Interactive"))
}

# This machine's identity: its machine id and boot id where the system
# has them (equal for every process of one running system, whatever name
# or address reached it), else its name and network addresses.
machine_identity <- function() {
  first_line <- function(file) {
    line <- tryCatch(suppressWarnings(readLines(file, n = 1L, warn = FALSE)),
                     error = function(e) character())
    if (length(line) == 1L && nzchar(line)) line else NA_character_
  }
  id <- c(first_line("/etc/machine-id"), first_line("/proc/sys/kernel/random/boot_id"))
  if (!anyNA(id)) return(paste(id, collapse = " "))
  addresses <- tryCatch(suppressWarnings(system2("hostname", "-I", stdout = TRUE,
                                                 stderr = FALSE)),
                        error = function(e) character())
  paste(c(Sys.info()[["nodename"]], sort(unlist(strsplit(addresses, "[[:space:]]+")))),
        collapse = " ")
}

# machine_identity() as it travels to a worker that may not have the
# package loaded.
identity_probe <- function() {
  f <- machine_identity
  environment(f) <- baseenv()
  f
}

# The machine identity of each node of the cluster `cl`, as the node gives
# it.
identities_on_cluster <- function(cl) {
  as.character(unlist(held_interrupts(parallel::clusterCall(cl, identity_probe()))))
}

# The machine identities of the workers of the plan: `count` futures, all
# sent before any is collected, so that each takes a worker of its own.
probed_identities <- function(count) {
  probe <- identity_probe()
  fs <- lapply(seq_len(count), function(i)
    held_interrupts(future::future(quote(probe()), substitute = FALSE,
                                   globals = list(probe = probe), packages = character(),
                                   seed = NULL, label = "tarnwick-machine")))
  vapply(fs, function(f) as.character(held_interrupts(future::value(f))), "")
}

# Evaluates `expr` (the exchange with the workers of `cl` or of the plan),
# turning a lost worker (a process that ended, a broken connection) into an
# error naming `caller` and saying what to set up again.
lost_worker_as_error <- function(expr, caller, cl) {
  tryCatch(expr, error = function(e) {
    if (!grepl("SIGPIPE|connection|terminated", conditionMessage(e))) stop(e)
    stop(simpleError(paste(
      "a worker was lost (its process ended or its connection broke):",
      if (is.null(cl)) "set the plan again (future::plan()) before the next call"
      else "the cluster must be set up again (parallel::stopCluster(cl), then a new one)"),
      caller))
  })
}

# The job and chunks of one block: the job's vectors indexed by the
# chunks' positions (named by its "per_item" attribute, such as the pairs'
# sources and sinks) cut to the block's positions, and the chunks
# renumbered into them, so that a worker receives its own pairs, not every
# pair of the call.
block_job <- function(job, chunks) {
  fields <- attr(job, "per_item")
  at <- unlist(chunks)
  if (!length(fields) || !length(at)) return(list(job = job, chunks = chunks))
  from <- min(at)
  to <- max(at)
  for (name in fields)
    if (!is.null(job[[name]])) job[[name]] <- job[[name]][from:to]
  # Runs stay runs (a:b, which travels as its ends).
  renumbered <- function(k) {
    k <- as.integer(k - (from - 1))
    if (length(k) < 2L) return(k)
    run <- k[1]:k[length(k)]
    if (identical(k, run)) run else k
  }
  list(job = job, chunks = lapply(chunks, renumbered))
}

# One future running a block of chunks, on `cl` if given. The block's share
# of its machine's cores comes from `machines` (plan_workers()). The job's
# n x n matrices travel as their ties (packed_job()).
chunk_future <- function(chunks, block, kernel, job, machines, p, cl, first = NULL) {
  mine <- block_job(job, chunks)
  globals <- list(run_chunk_block = run_chunk_block, chunks = mine$chunks, block = block,
                  kernel = kernel, job = packed_job(mine$job), machines = machines,
                  main = Sys.getpid(), p = p, fold = first$fold,
                  init = packed_job(first$init))
  expr <- quote(run_chunk_block(chunks, kernel, job, machines, main, p, block, fold, init))
  if (!is.null(cl))
    return(future::cluster(expr, substitute = FALSE, globals = globals, packages = "tarnwick",
                           seed = NULL, label = "tarnwick-chunks", workers = cl))
  future::future(expr, substitute = FALSE, globals = globals, packages = "tarnwick", seed = NULL,
                 label = "tarnwick-chunks")
}

# Waits for every future, polling, so that an interrupt lands here at once
# and the progress updates the workers send are relayed as they come. Each
# poll reads what the workers sent with interrupts held: an interrupt lands
# between polls, never in the middle of a message.
await_futures <- function(fs) {
  repeat {
    if (all(vapply(fs, function(f) held_interrupts(future::resolved(f)), NA)))
      return(invisible())
    Sys.sleep(0.02)
  }
}

# After an interrupt: collects the futures as they come back, so that
# every worker is back in its loop, in step with this session, before the
# call returns. Every block still running on a worker of this machine gets
# an interrupt at once and again every half second (a worker takes
# interrupts only inside a block, so a late one is lost harmlessly); a
# block that has not reported its start yet is signalled once it does. The
# blocks stop at the library's next check and come back with their
# interrupted value. Workers on another machine are not signalled: they are
# given `remote_wait` seconds. TRUE once all are collected; FALSE if some
# are still running after that, or after `local_wait` seconds for workers
# here. The wait is not cut by further interrupts (a terminal sends one to
# every process at once, and users press Ctrl-C twice): it is bounded, and
# interrupts that come during it are dropped.
stop_workers <- function(started, fs, local_wait = 20, remote_wait = 2) {
  t0 <- Sys.time()
  left <- seq_along(fs)
  last_signal <- -Inf
  held_interrupts(discard = TRUE, {
    repeat {
      done <- vapply(fs[left], function(f) {
        isTRUE(tryCatch(future::resolved(f), error = function(e) TRUE))
      }, NA)
      for (f in fs[left[done]]) try(future::value(f, stdout = FALSE, signal = FALSE), silent = TRUE)
      left <- left[!done]
      if (!length(left)) return(TRUE)
      workers <- lapply(as.character(left), function(b) {
        if (exists(b, envir = started, inherits = FALSE)) get(b, envir = started)
      })
      remote <- vapply(workers, function(w) !is.null(w) && !identical(w$host, "localhost"), NA)
      waited <- as.double(Sys.time() - t0, units = "secs")
      if (waited > local_wait || (any(remote) && waited > remote_wait)) return(FALSE)
      if (waited - last_signal >= 0.5) {
        for (w in workers)
          if (!is.null(w) && identical(w$host, "localhost") && w$pid != Sys.getpid())
            tools::pskill(w$pid, tools::SIGINT)
        last_signal <- waited
      }
      Sys.sleep(0.02)
    }
  })
}

# The job as it travels to a worker: each value in it packed by
# packed_value(), so that a worker receives the ties, not n^2 numbers, nor
# each tie twice, nor long runs of one value. unpacked_job() rebuilds every
# value bit for bit.
packed_job <- function(job) {
  if (!is.list(job) || is.data.frame(job)) return(job)
  for (k in seq_along(job)) job[k] <- list(packed_value(job[[k]]))
  job
}

unpacked_job <- function(job) {
  if (!is.list(job) || is.data.frame(job)) return(job)
  for (k in seq_along(job)) job[k] <- list(unpacked_value(job[[k]]))
  job
}

# One value as it travels: an n x n matrix of doubles (a tie or sign
# matrix) as the entries that differ from its fill (0, or 1 for signs)
# where those are few; a long vector of one value as that value; a long
# integer vector of few runs of equal steps (the sources and sinks of all
# pairs) as those runs; a data frame of ties listed both ways (its second
# half the first with from and to swapped) as its first half, its columns
# packed in turn. Anything else as it is.
packed_value <- function(x) {
  if (is.data.frame(x)) return(packed_frame(x))
  if (is.matrix(x)) return(packed_matrix(x))
  if (!(is.double(x) || is.integer(x)) || !is.null(attributes(x)) || length(x) < 4096L)
    return(x)
  if (identical(x, rep(x[1], length(x)), num.eq = FALSE))
    return(structure(list(value = x[1], length = length(x)), class = "tarnwick_packed_constant"))
  if (is.integer(x) && !anyNA(x)) {
    steps <- rle(as.integer(diff(as.double(x))))
    if (2 * length(steps$lengths) <= length(x) / 8)
      return(structure(list(first = x[1], lengths = steps$lengths, values = steps$values),
                       class = "tarnwick_packed_steps"))
  }
  x
}

packed_matrix <- function(m) {
  if (!is.double(m) || length(m) < 4096L) return(m)
  for (fill in c(0, 1)) {
    # NaN and -0 differ from the fill too.
    at <- which(m != fill | is.na(m) | (fill == 0 & 1 / m < 0))
    if (length(at) <= length(m) / 8)
      return(structure(list(dim = dim(m), dimnames = dimnames(m), fill = fill, at = at,
                            value = m[at]), class = "tarnwick_packed_matrix"))
  }
  m
}

packed_frame <- function(x) {
  n <- nrow(x)
  if (n < 4096L || n %% 2L != 0L || !all(c("from", "to") %in% names(x))) return(x)
  first <- seq_len(n %/% 2L)
  second <- n %/% 2L + first
  same <- function(v) identical(x[[v]][second], x[[v]][first], num.eq = FALSE)
  mirrored <- identical(x$from[second], x$to[first]) && identical(x$to[second], x$from[first]) &&
    all(vapply(setdiff(names(x), c("from", "to")), same, NA))
  if (!mirrored) return(x)
  compact <- .row_names_info(x) < 0L
  attrs <- attributes(x)
  attrs$row.names <- if (compact) NULL else attr(x, "row.names")
  structure(list(half = lapply(x, function(v) packed_value(v[first])), attributes = attrs,
                 rows = n),
            class = "tarnwick_packed_mirror")
}

unpacked_value <- function(x) {
  if (inherits(x, "tarnwick_packed_matrix")) {
    m <- matrix(x$fill, x$dim[1], x$dim[2], dimnames = x$dimnames)
    m[x$at] <- x$value
    return(m)
  }
  if (inherits(x, "tarnwick_packed_constant")) return(rep(x$value, x$length))
  if (inherits(x, "tarnwick_packed_steps"))
    return(c(x$first, x$first + cumsum(rep(x$values, x$lengths))))
  if (inherits(x, "tarnwick_packed_mirror")) {
    half <- lapply(x$half, unpacked_value)
    full <- lapply(half, function(v) c(v, v))
    full$from <- c(half$from, half$to)
    full$to <- c(half$to, half$from)
    attrs <- x$attributes
    if (is.null(attrs$row.names)) attrs$row.names <- .set_row_names(x$rows)
    attributes(full) <- attrs
    return(full)
  }
  x
}

# The worker side: sets the worker's threads (its share of its machine, by
# `machines`, plan_workers()), then runs the chunks in order. An interrupt
# or error becomes the block's value, so that the future always returns and
# its worker is free again. On a worker (a process other than `main`),
# interrupts are let in for the block only (take_worker_interrupts()) and
# held off again before it returns (hold_worker_interrupts(), which raises
# one that arrived in the meantime here, inside the handlers), so that an
# interrupt never lands while the worker's loop reads or sends.
run_chunk_block <- function(chunks, kernel, job, machines, main, p, block = 1L, fold = NULL,
                            init = NULL) {
  on_worker <- Sys.getpid() != main
  interrupted <- function(e) {
    v <- structure(list(), class = "tarnwick_chunk_interrupted")
    if (is.null(fold)) list(v) else v
  }
  # The outer handler catches an interrupt that lands between the inner
  # handlers and the holding.
  tryCatch({
    value <- tryCatch({
      if (on_worker) {
        take_worker_interrupts()
        id <- machine_identity()
        sharing <- if (id %in% names(machines$counts)) machines$counts[[id]]
          else machines$otherwise
        threads <- worker_thread_share(sharing)
        held_interrupts(signalCondition(structure(
          class = c("tarnwick_worker_started", "immediateCondition", "condition"),
          list(message = "", call = NULL, block = block, pid = Sys.getpid(),
               host = if (identical(id, machines$here)) "localhost" else "remote",
               threads = threads))))
        set_worker_threads(threads)
      }
      f <- if (is.function(kernel)) kernel else get(kernel, envir = asNamespace("tarnwick"),
                                                    mode = "function")
      job <- unpacked_job(job)
      init <- unpacked_job(init)
      # Progress goes out whole: an interrupt waits until it has gone.
      if (!is.null(fold)) {
        acc <- init
        for (k in seq_along(chunks)) {
          acc <- fold(acc, f(job, chunks[[k]]))
          held_interrupts(p())
        }
        acc
      } else {
        out <- vector("list", length(chunks))
        for (k in seq_along(chunks)) {
          out[[k]] <- f(job, chunks[[k]])
          held_interrupts(p())
        }
        out
      }
    }, interrupt = interrupted,
    error = function(e) {
      v <- structure(list(message = conditionMessage(e)), class = "tarnwick_chunk_error")
      if (is.null(fold)) list(v) else v
    })
    if (on_worker) hold_worker_interrupts()
    value
  }, interrupt = function(e) {
    if (on_worker) hold_worker_interrupts()
    interrupted(e)
  })
}

# expr evaluated with SIGINT blocked: R waits on a socket with interrupts let
# through even where they are suspended, so every message to or from a
# worker is read or written under this, whole. An interrupt that comes
# meanwhile is taken once expr returns, or dropped with `discard` TRUE.
held_interrupts <- function(expr, discard = FALSE) {
  .Call("held_interrupts_call", function() expr, discard, PACKAGE = "tarnwick")
}

# R's own SIGINT action on this worker, kept the first time the worker holds
# off interrupts (a raw vector, as worker_sigint_call() returns it).
worker_signals <- new.env(parent = emptyenv())

# On a worker: SIGINT blocked and ignored from here on (R's action kept the
# first time), then an interrupt that R had noted before is raised and caught
# here, so that none is left pending when this returns.
hold_worker_interrupts <- function() {
  previous <- .Call("worker_sigint_call", NULL, FALSE, PACKAGE = "tarnwick")
  if (is.null(worker_signals$r_action)) worker_signals$r_action <- previous
  repeat {
    if (tryCatch({
      .Call("worker_sigint_call", NULL, TRUE, PACKAGE = "tarnwick")
      TRUE
    }, interrupt = function(e) FALSE)) break
  }
  invisible()
}

# On a worker: R's SIGINT action back and SIGINT unblocked, so that an
# interrupt reaches the block running; one left pending from before is
# dropped.
take_worker_interrupts <- function() {
  if (is.null(worker_signals$r_action)) hold_worker_interrupts()
  .Call("worker_sigint_call", worker_signals$r_action, FALSE, PACKAGE = "tarnwick")
  invisible()
}

# A worker's share of its machine: the machine's cores over the workers on
# it (at least 1 each). The cores are the fewest any of availableCores()'
# sources allows (system, cgroups, a scheduler's allocation) but mc.cores,
# which the future framework sets to 1 on its workers.
worker_thread_share <- function(workers_here) {
  cores <- parallelly::availableCores(which = "all")
  cores <- cores[!names(cores) %in% "mc.cores"]
  max(1L, as.integer(min(cores) %/% max(1L, workers_here)))
}

# The hook that gives a worker its thread count: sets the library's thread
# setting through set_tarnwick_threads() where this build has it, and does
# nothing otherwise. Returns the count, invisibly.
set_worker_threads <- function(threads) {
  ns <- asNamespace("tarnwick")
  if (exists("set_tarnwick_threads", envir = ns, mode = "function", inherits = FALSE))
    get("set_tarnwick_threads", envir = ns, mode = "function")(threads)
  invisible(threads)
}

# The call the user made: the outermost call on the stack of an exported
# function of this package (the function the user called, not the internal
# one that failed).
user_call <- function() {
  ns <- asNamespace("tarnwick")
  exported <- mget(getNamespaceExports(ns), envir = ns, mode = "function",
                   ifnotfound = list(NULL))
  for (i in seq_len(sys.nframe() - 1L)) {
    f <- sys.function(i)
    if (any(vapply(exported, identical, NA, f))) return(sys.call(i))
  }
  sys.call(-1L)
}

# The reporter of the routines that tell their progress from inside the
# library: they call native_progress(done) on the calling thread with the
# steps done so far.
native_progress_hook <- new.env(parent = emptyenv())

native_progress <- function(done) {
  report <- native_progress_hook$report
  if (is.function(report)) report(done)
  invisible(NULL)
}

# Runs run() with the library's progress reports (`steps` steps in all,
# reported in fractions) going to progressr in hundredths of a step, shown
# as run_chunks() shows its chunks.
with_native_progress <- function(steps, progress, run) {
  if (isTRUE(progress) && !isTRUE(progressr::handlers(global = NA)))
    return(progressr::with_progress(with_native_progress(steps, NA, run), enable = TRUE))
  total <- round(100 * steps)
  p <- progressr::progressor(steps = max(1, total),
                             enable = !isFALSE(progress) ||
                               isTRUE(getOption("progressr.enable", TRUE)))
  last <- 0
  native_progress_hook$report <- function(done) {
    done <- min(floor(100 * done), total)
    if (done > last) {
      p(amount = done - last)
      last <<- done
    }
  }
  on.exit(native_progress_hook$report <- NULL, add = TRUE)
  out <- run()
  if (last < total) p(amount = total - last)
  out
}
