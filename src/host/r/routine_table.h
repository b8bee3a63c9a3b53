// One entry of the .C registration table, built from the routine's name and
// the checked call it runs. The shim R calls takes the host's pointers, runs
// the checked call inside run_entry (so every failure becomes an R error
// naming the routine) and is the only address registered; its arity and
// argument types come from the checked call's signature.
#ifndef TARNWICK_ROUTINE_TABLE_H
#define TARNWICK_ROUTINE_TABLE_H

#define R_NO_REMAP
#include <Rinternals.h>
#include <R_ext/Rdynload.h>

#include "host/r/r_boundary.h"
#include "host/routine_signature.h"

namespace tarnwick {

template <class T>
constexpr R_NativePrimitiveArgType r_type() {
  return host_argument<T>::kind == 'i' ? INTSXP : REALSXP;
}

template <const char* Name, auto Call, class Signature = decltype(Call)>
struct routine {
  static_assert(is_host_signature_v<Signature>,
                "a .C routine takes only int and double pointers");
};

template <const char* Name, auto Call, class... P>
struct routine<Name, Call, void (*)(P...)> {
  static_assert(is_host_signature_v<void (*)(P...)>,
                "a .C routine takes only int and double pointers");
  static void shim(host_pointer<P>... args) {
    run_entry(Name, [&] { Call(args...); });
  }
  static inline R_NativePrimitiveArgType types[] = {r_type<P>()...};
  static R_CMethodDef entry() {
    return {Name, reinterpret_cast<DL_FUNC>(&shim), static_cast<int>(sizeof...(P)), types};
  }
};

// A routine that runs its own boundary steps (it must take R's transient
// memory between them): registered as it stands.
template <const char* Name, auto Shim, class Signature = decltype(Shim)>
struct staged_routine;

template <const char* Name, auto Shim, class... P>
struct staged_routine<Name, Shim, void (*)(P...)> {
  static_assert(is_host_signature_v<void (*)(P...)> &&
                    (std::is_same_v<P, host_pointer<P>> && ...),
                "a staged .C routine takes only non-const int and double pointers");
  static inline R_NativePrimitiveArgType types[] = {r_type<P>()...};
  static R_CMethodDef entry() {
    return {Name, reinterpret_cast<DL_FUNC>(Shim), static_cast<int>(sizeof...(P)), types};
  }
};

}  // namespace tarnwick

// Declares the name once and yields the routine's table entry.
#define TARNWICK_ROUTINE(name, call) \
  [] { static constexpr char id[] = #name; return ::tarnwick::routine<id, &call>::entry(); }()
#define TARNWICK_STAGED_ROUTINE(name, shim) \
  [] { static constexpr char id[] = #name; return ::tarnwick::staged_routine<id, &shim>::entry(); }()

#endif
