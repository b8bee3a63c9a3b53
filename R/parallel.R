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
#' plan. Each worker runs its share of its machine's cores
#' ([parallelly::availableCores()] divided by the workers on that machine).
#'
#' Progress is reported per chunk through progressr: it is shown when
#' progressr's handlers are enabled (`progressr::handlers(global = TRUE)`, or
#' the call wrapped in `progressr::with_progress()`), or with
#' `progress = TRUE`.
#'
#' Each worker signals a condition of class `tarnwick_worker_started`
#' (with fields `block`, `pid` and `host`) when it starts its share; it
#' reaches calling handlers around the call, for example to see that every
#' worker is at work.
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

# Source chunks of an all-sources computation over `n` nodes: at most 64
# chunks, at least 16 sources each, so that each chunk's result (a value per
# tie) stays small beside its work.
source_chunks <- function(n) consecutive_chunks(n, max(16L, ceiling(n / 64)))

# Runs kernel(job, chunk) for every chunk and returns the results in chunk
# order. `kernel` names a function of this namespace (or is one), `job`
# holds what every chunk needs (the network), `caller` is the call the user
# made, named by the errors of an interrupt or a failed chunk.
#
# With `fold` (a function of the running value and one chunk's result), the
# results are folded in chunk order from `init` instead of returned: in one
# process each chunk is folded as soon as it returns, so that only the
# running value and one chunk's result are held.
run_chunks <- function(chunks, kernel, job, progress = FALSE, cl = NULL, caller = NULL,
                       fold = NULL, init = NULL) {
  check_cluster(cl)
  if (!length(chunks)) return(if (is.null(fold)) list() else init)
  if (isTRUE(progress) && !isTRUE(progressr::handlers(global = NA)))
    return(progressr::with_progress(run_chunk_futures(chunks, kernel, job, TRUE, cl, caller,
                                                      fold, init),
                                    enable = TRUE))
  run_chunk_futures(chunks, kernel, job, isTRUE(progress), cl, caller, fold, init)
}

# run_chunks() once progress is set up: `progress` TRUE reports it even
# where progressr is not enabled (it is not by default outside interactive
# sessions).
run_chunk_futures <- function(chunks, kernel, job, progress, cl, caller, fold = NULL,
                              init = NULL) {
  # Before anything is sent: a busy worker would answer with a stale value.
  if (!is.null(cl) || !inherits(future::plan("next"), "sequential"))
    refuse_while_unfinished(caller, cl)
  if (!is.null(cl)) {
    # Workers on this machine find the package where this session found it
    # (they are free: an interrupt stops and collects their futures). The
    # call and its answers are not cut by an interrupt, which would leave
    # the answers for the next call to read.
    local <- vapply(cl, node_host, "") == "localhost"
    if (any(local))
      held_interrupts(parallel::clusterCall(cl[local], worker_setup,
                                            dirname(system.file(package = "tarnwick"))))
  }
  p <- progressr::progressor(steps = length(chunks),
                             enable = progress || isTRUE(getOption("progressr.enable", TRUE)))
  # One process: the same chunks run here, without a future's overhead.
  here <- is.null(cl) && inherits(future::plan("next"), "sequential")
  if (here && !is.null(fold)) {
    acc <- run_chunk_block(chunks, kernel, job, "localhost", Sys.getpid(), p, fold = fold,
                           init = init)
    failed_chunk(acc, caller)
    return(acc)
  }
  out <- if (here) run_chunk_block(chunks, kernel, job, "localhost", Sys.getpid(), p)
  else chunks_on_workers(chunks, kernel, job, worker_hosts(cl), p, caller, cl)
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

# The chunks in one block per worker, each block a future (on `cl` if given,
# else of the user's plan, which stays as it is); the chunks' results in
# chunk order. A future is sent whole, and every answer read whole: an
# interrupt while one is on its way waits until it has gone, so that no
# worker is left reading half a message, nor this session.
# On an interrupt, stops the workers, collects their futures and fails.
chunks_on_workers <- function(chunks, kernel, job, hosts, p, caller, cl) {
  blocks <- consecutive_chunks(length(chunks), ceiling(length(chunks) / length(hosts)))
  started <- new.env()
  fs <- list()
  values <- withCallingHandlers(
    tryCatch({
      # Stored before the hold ends, so that an interrupt held back while a
      # future went out finds it in `fs` and collects it.
      for (b in seq_along(blocks))
        held_interrupts(fs[[b]] <- chunk_future(chunks[blocks[[b]]], b, kernel, job, hosts,
                                                p, cl))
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
  # Another cluster is free of them.
  if (is.null(fs) || !identical(cl, unfinished$on)) return(invisible())
  running <- vapply(fs, function(f) {
    # A future of a cluster since stopped cannot be read: it is done with.
    done <- isTRUE(tryCatch(held_interrupts(future::resolved(f)), error = function(e) TRUE))
    if (done) try(held_interrupts(future::value(f, stdout = FALSE, signal = FALSE)),
                  silent = TRUE)
    !done
  }, NA)
  unfinished$futures <- if (any(running)) fs[running]
  if (any(running))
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

# The hosts of the workers the chunks will run on, one per worker, as
# host names; "localhost" for this machine. Workers of an unknown plan count
# as on this machine.
worker_hosts <- function(cl) {
  if (!is.null(cl)) return(vapply(cl, node_host, ""))
  strategy <- future::plan("next")
  workers <- if (inherits(strategy, "cluster") && !inherits(strategy, "multisession"))
    tryCatch(eval(formals(strategy)$workers), error = function(e) NULL)
  if (inherits(workers, "cluster")) return(vapply(workers, node_host, ""))
  if (is.character(workers)) return(vapply(workers, local_as_localhost, "", USE.NAMES = FALSE))
  n <- future::nbrOfWorkers()
  rep("localhost", if (is.finite(n) && n >= 1) n else 1L)
}

node_host <- function(node) {
  host <- if (is.list(node) && is.character(node$host)) node$host else "localhost"
  local_as_localhost(host)
}

local_as_localhost <- function(host) {
  if (host %in% c("localhost", "127.0.0.1", Sys.info()[["nodename"]])) "localhost" else host
}

# One future running a block of chunks, on `cl` if given. The block's share
# of its machine's cores comes from the number of `hosts` equal to its own.
# The job's n x n matrices travel as their ties (packed_job()).
chunk_future <- function(chunks, block, kernel, job, hosts, p, cl) {
  globals <- list(run_chunk_block = run_chunk_block, chunks = chunks, block = block,
                  kernel = kernel, job = packed_job(job), hosts = hosts, main = Sys.getpid(),
                  p = p)
  expr <- quote(run_chunk_block(chunks, kernel, job, hosts, main, p, block))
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

# The job as it travels to a worker: each n x n matrix of doubles in it (a
# tie or sign matrix) replaced by the entries that differ from its fill (0,
# or 1 for signs) where those are few, so that a worker receives the ties,
# not n^2 numbers. unpacked_job() rebuilds the matrices bit for bit.
packed_job <- function(job) {
  if (!is.list(job)) return(job)
  for (k in seq_along(job)) {
    m <- job[[k]]
    if (!is.matrix(m) || !is.double(m) || length(m) < 4096L) next
    for (fill in c(0, 1)) {
      # NaN and -0 differ from the fill too.
      at <- which(m != fill | is.na(m) | (fill == 0 & 1 / m < 0))
      if (length(at) <= length(m) / 8) {
        job[[k]] <- structure(list(dim = dim(m), dimnames = dimnames(m), fill = fill, at = at,
                                   value = m[at]), class = "tarnwick_packed_matrix")
        break
      }
    }
  }
  job
}

unpacked_job <- function(job) {
  if (!is.list(job)) return(job)
  for (k in seq_along(job)) {
    x <- job[[k]]
    if (!inherits(x, "tarnwick_packed_matrix")) next
    m <- matrix(x$fill, x$dim[1], x$dim[2], dimnames = x$dimnames)
    m[x$at] <- x$value
    job[k] <- list(m)
  }
  job
}

# The worker side: sets the worker's threads, then runs the chunks in order.
# An interrupt or error becomes the block's value, so that the future always
# returns and its worker is free again. On a worker (a process other than
# `main`), interrupts are let in for the block only (take_worker_interrupts())
# and held off again before it returns (hold_worker_interrupts(), which
# raises one that arrived in the meantime here, inside the handlers), so
# that an interrupt never lands while the worker's loop reads or sends.
run_chunk_block <- function(chunks, kernel, job, hosts, main, p, block = 1L, fold = NULL,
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
        host <- local_as_localhost(Sys.info()[["nodename"]])
        held_interrupts(signalCondition(structure(
          class = c("tarnwick_worker_started", "immediateCondition", "condition"),
          list(message = "", call = NULL, block = block, pid = Sys.getpid(),
               host = if (host %in% hosts) host else "remote"))))
        set_worker_threads(worker_thread_share(sum(hosts == host)))
      }
      f <- if (is.function(kernel)) kernel else get(kernel, envir = asNamespace("tarnwick"),
                                                    mode = "function")
      job <- unpacked_job(job)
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
