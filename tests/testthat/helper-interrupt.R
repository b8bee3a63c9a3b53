# Interrupting a child R process once its work has verifiably started.
#
# The child runs `setup` (R lines), then `call` (an R expression whose work
# lasts far longer than any wait here, on any machine) with a marker: the
# child writes a file the first time the call reports progress (a progressr
# handler) or, with `workers` > 0, once that many workers have started their
# blocks (the condition each worker signals). Only then is the interrupt
# sent, so that it lands inside the work. With `at_call` TRUE the marker is
# written as the call begins and the interrupt follows `delay` seconds
# later, wherever the call is then: an interrupt that lands before the call
# reaches its chunks is reported as "interrupted by the user" too (with no
# call). The child then makes `after` (R lines that set `after`, a string)
# and writes what it saw.
#
# The child leads a process group of its own (its workers belong to it):
# with `group` TRUE the interrupt goes to the whole group, as Ctrl-C in a
# terminal sends it; otherwise to the child alone, as an IDE sends it.
# Whatever happens, the group is killed when the test is done.
interrupt_child <- function(setup, call, after = "after <- ''", workers = 0L,
                            group = FALSE, wait = 120, at_call = FALSE, delay = 0) {
  lib <- dirname(system.file(package = "tarnwick"))
  marker <- tempfile("started")
  out <- tempfile("result")
  log <- tempfile("log")
  script <- tempfile(fileext = ".R")
  writeLines(c(
    sprintf('.libPaths(c("%s", .libPaths()))', lib),
    "library(tarnwick)",
    sprintf('mark <- function() if (!file.exists("%s")) cat("started\\n", file = "%s")',
            marker, marker),
    # The first progress step of the call marks it.
    "options(progressr.handlers = list(progressr::make_progression_handler('marker', enable = TRUE,",
    "  reporter = list(update = function(config, state, progression, ...)",
    "    if (state$step > 0) mark()))))",
    "blocks <- character(0)",
    setup,
    if (at_call) "mark()",
    sprintf("e <- tryCatch(withCallingHandlers({ %s; NULL },", call),
    "  tarnwick_worker_started = function(c) {",
    "    blocks <<- union(blocks, as.character(c$block))",
    sprintf("    if (%d > 0 && length(blocks) >= %d) mark()", workers, workers),
    "  }), error = identity,",
    "  interrupt = function(c) simpleError('interrupted by the user', NULL))",
    "msg <- if (is.null(e)) 'finished' else conditionMessage(e)",
    "fn <- if (is.null(e) || is.null(conditionCall(e))) '' else deparse(conditionCall(e)[[1]])",
    after,
    # Written whole, then renamed: the test never reads half of it.
    sprintf('cat("result:", msg, "\\ncall:", fn, "\\nafter:", after, "\\n", file = "%s.part")', out),
    sprintf('invisible(file.rename("%s.part", "%s"))', out, out)),
    script)
  pid <- as.integer(system(sprintf("setsid %s --vanilla %s >%s 2>&1 & echo $!",
                                   file.path(R.home("bin"), "Rscript"), script, log),
                           intern = TRUE))
  on.exit(system(sprintf("kill -KILL -%d 2>/dev/null", pid)), add = TRUE)
  alive <- function() tools::pskill(pid, 0L)
  # Generous bounds: they only end a wait that has already failed.
  deadline <- Sys.time() + wait
  while (!file.exists(marker) && alive() && Sys.time() < deadline) Sys.sleep(0.05)
  if (!file.exists(marker)) {
    stop(sprintf("the child's work never reported its start (%s); its output:\n%s",
                 if (alive()) sprintf("waited %d s", wait) else "the child ended",
                 paste(c(readLines(log, warn = FALSE),
                         if (file.exists(out)) readLines(out, warn = FALSE)), collapse = "\n")),
         call. = FALSE)
  }
  Sys.sleep(delay)
  if (group) system(sprintf("kill -INT -%d", pid)) else tools::pskill(pid, tools::SIGINT)
  deadline <- Sys.time() + wait
  while (!file.exists(out) && alive() && Sys.time() < deadline) Sys.sleep(0.1)
  if (!file.exists(out)) {
    stop(sprintf("the child wrote no result after the interrupt (%s); its output:\n%s",
                 if (alive()) sprintf("waited %d s", wait) else "the child ended",
                 paste(readLines(log, warn = FALSE), collapse = "\n")), call. = FALSE)
  }
  text <- readLines(out, warn = FALSE)
  field <- function(name) {
    trimws(sub(paste0("^", name, ":"), "", grep(paste0("^", name, ":"), text, value = TRUE)))
  }
  list(result = field("result"), call = field("call"), after = field("after"))
}

has_setsid <- function() nzchar(Sys.which("setsid"))
