# The steps a call reports to progressr, as a recording handler sees them:
# the call run inside with_progress(), or (`registered` TRUE) as it is, with
# the handler registered, for calls that show their own progress.
progress_steps <- function(expr, registered = FALSE) {
  steps <- double(0)
  record <- progressr::make_progression_handler("record", reporter = list(
    update = function(config, state, progression, ...) steps <<- c(steps, state$step)))
  if (registered) {
    old <- options(progressr.handlers = list(record))
    on.exit(options(old))
    force(expr)
  } else {
    progressr::with_progress(expr, handlers = record)
  }
  steps
}
