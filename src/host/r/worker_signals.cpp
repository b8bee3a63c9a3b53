// SIGINT around the chunk runner's messages. R waits on a socket with
// SIGINT let through (even while interrupts are suspended), so an interrupt
// that lands while a message is read or written cuts it in two and leaves
// the two ends out of step. The routines here keep SIGINT blocked on the
// calling thread across those moments:
//   - a worker blocks and ignores SIGINT outside the blocks of chunks it
//     runs, so an interrupt meant for a block (the session's, or a
//     terminal's Ctrl-C reaching the whole process group) is dropped when it
//     comes late, and never lands while the worker's loop reads or sends;
//   - the session runs each exchange with its workers with SIGINT blocked,
//     and takes an interrupt that came meanwhile once the exchange is done.
// R's own SIGINT action travels as a raw vector kept by the R side, so this
// file holds no state.
#define R_NO_REMAP
#include <R.h>
#include <Rinternals.h>
#include <R_ext/Rdynload.h>

#include <pthread.h>
#include <signal.h>

#include <cstring>

#include "host/r/worker_signals.h"

namespace tarnwick {
namespace {

void set_blocked(bool blocked) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  pthread_sigmask(blocked ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

bool set_action(const struct sigaction& next, struct sigaction* old) {
  return sigaction(SIGINT, &next, old) == 0;
}

struct sigaction ignoring() {
  struct sigaction a;
  std::memset(&a, 0, sizeof a);
  a.sa_handler = SIG_IGN;
  sigemptyset(&a.sa_mask);
  return a;
}

// With `action` NULL: blocks SIGINT on this thread and ignores it, then,
// with `check` TRUE, raises here an interrupt that R had noted before (as an
// R interrupt, for the caller's handler). With `action` a raw vector from an
// earlier call: drops any SIGINT left pending, installs that action and
// unblocks SIGINT. Returns the action replaced, as a raw vector.
extern "C" SEXP worker_sigint_call(SEXP action, SEXP check) {
  struct sigaction next = ignoring();
  const bool take = !Rf_isNull(action);
  if (take) {
    if (TYPEOF(action) != RAWSXP || XLENGTH(action) != static_cast<R_xlen_t>(sizeof next))
      Rf_error("worker_sigint_call: action must be a raw vector from an earlier call");
    std::memcpy(&next, RAW(action), sizeof next);
  }
  SEXP previous = PROTECT(Rf_allocVector(RAWSXP, sizeof(struct sigaction)));
  struct sigaction old;
  std::memset(&old, 0, sizeof old);
  bool ok;
  if (take) {
    // Ignoring a pending signal discards it: an interrupt that came while
    // the worker was idle is not taken for one meant for this block.
    ok = set_action(ignoring(), &old);
    set_blocked(false);
    ok = ok && set_action(next, nullptr);
  } else {
    set_blocked(true);
    ok = set_action(next, &old);
  }
  std::memcpy(RAW(previous), &old, sizeof old);
  UNPROTECT(1);
  if (!ok) Rf_error("worker_sigint_call: the SIGINT action could not be changed");
  // Nothing on this frame needs unwinding: R may jump from here.
  if (!take && Rf_asLogical(check) == TRUE) R_CheckUserInterrupt();
  return previous;
}

struct held_call {
  SEXP fun;
  bool discard;
};

SEXP call_held(void* data) {
  held_call* h = static_cast<held_call*>(data);
  SEXP call = PROTECT(Rf_lang1(h->fun));
  SEXP value = Rf_eval(call, R_BaseEnv);
  UNPROTECT(1);
  return value;
}

// Runs on the way out, returning or jumping: SIGINT unblocked, and with
// `discard` any that came meanwhile dropped first.
void release_held(void* data) {
  held_call* h = static_cast<held_call*>(data);
  if (h->discard) {
    struct sigaction current;
    if (set_action(ignoring(), &current)) {
      set_blocked(false);
      set_action(current, nullptr);
      return;
    }
  }
  set_blocked(false);
}

// fun() with SIGINT blocked on this thread. An interrupt that comes
// meanwhile is taken once fun() has returned (R notes it as the signal is
// unblocked), or dropped with `discard` TRUE.
extern "C" SEXP held_interrupts_call(SEXP fun, SEXP discard) {
  if (!Rf_isFunction(fun)) Rf_error("held_interrupts_call: fun must be a function");
  held_call h{fun, Rf_asLogical(discard) == TRUE};
  sigset_t set, old;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  pthread_sigmask(SIG_BLOCK, &set, &old);
  // Already blocked (a held call inside another): the outer one releases.
  if (sigismember(&old, SIGINT)) return call_held(&h);
  return R_ExecWithCleanup(call_held, &h, release_held, &h);
}

}  // namespace

std::vector<R_CallMethodDef> registered_signal_routines() {
  return {{"worker_sigint_call", reinterpret_cast<DL_FUNC>(&worker_sigint_call), 2},
          {"held_interrupts_call", reinterpret_cast<DL_FUNC>(&held_interrupts_call), 2}};
}

}  // namespace tarnwick
