// What a .C routine may take: R passes every argument as a pointer to the
// first element of an integer or a double vector. These traits derive a
// routine's arity and argument types from its C++ signature, so that the
// registration table cannot disagree with the function it registers; a
// signature with any other parameter type (an int, a size_t, a matrix) is a
// compile error. Free of R: the C++ tests check the traits directly.
#ifndef TARNWICK_ROUTINE_SIGNATURE_H
#define TARNWICK_ROUTINE_SIGNATURE_H

#include <type_traits>

namespace tarnwick {

// The storage type of one argument, as R names it: 'i' for an integer
// vector, 'd' for a double vector; 0 for anything .C cannot pass.
template <class T>
struct host_argument {
  static constexpr char kind = 0;
};
template <> struct host_argument<int*> { static constexpr char kind = 'i'; };
template <> struct host_argument<const int*> { static constexpr char kind = 'i'; };
template <> struct host_argument<double*> { static constexpr char kind = 'd'; };
template <> struct host_argument<const double*> { static constexpr char kind = 'd'; };

// The pointer R hands over for a parameter of type T (constness dropped).
template <class T>
using host_pointer = std::remove_const_t<std::remove_pointer_t<T>>*;

// True for void f(P...) with at least one parameter, each P an int or double
// pointer.
template <class F>
struct is_host_signature : std::false_type {};
template <class... P>
struct is_host_signature<void (*)(P...)>
    : std::bool_constant<(sizeof...(P) > 0) && ((host_argument<P>::kind != 0) && ...)> {};
template <class F>
constexpr bool is_host_signature_v = is_host_signature<F>::value;

}  // namespace tarnwick

#endif
