#!/bin/sh
# Copies Debian's matrix library headers (libscythestat-dev) into a build
# folder and repairs them there, so that they compile cleanly with g++ 12
# and clang in C++17:
#   - two dependent member-template calls in matrix.h lack `template`;
#   - string literals are handed to `char*` parameters (-Wwrite-strings);
#   - one iterator factory misses the call parentheses (clang rejects it);
#   - std::iterator, binary_function, ptr_fun, bind1st and bind2nd are
#     deprecated: replaced by equivalents in scythe_compat;
#   - scythe_exception::what() writes one byte past its buffer, leaks it and
#     walks its caller list with ++i; every exception also installs a
#     process-wide terminate handler that aborts the host: all mended;
#   - inv() leaks its pivot array when it throws on a singular matrix.
# Usage: fix-matrix-headers.sh SOURCE_DIR DEST_DIR  (writes DEST_DIR/scythestat)
set -e
src=${1:-/usr/include/scythestat}
dest=$2
if [ ! -f "$src/matrix.h" ]; then
  echo "error: the matrix library headers were not found in $src." >&2
  echo "       Install Debian's package libscythestat-dev:" >&2
  echo "       apt-get install libscythestat-dev" >&2
  exit 1
fi
[ -n "$dest" ] || { echo "usage: $0 SOURCE_DIR DEST_DIR" >&2; exit 2; }
out="$dest/scythestat"
rm -rf "$out"
mkdir -p "$out"
cp -R "$src"/. "$out"/

cat > "$out/compat.h" <<'HDR'
#ifndef SCYTHE_COMPAT_H
#define SCYTHE_COMPAT_H
#include <cstddef>
/* Non-deprecated stand-ins for the C++98 functional and iterator helpers. */
namespace scythe_compat {
template <class Category, class T, class Distance = std::ptrdiff_t,
          class Pointer = T*, class Reference = T&>
struct iterator : Category {  /* the std tag base keeps std in ADL, as before */
  typedef Category iterator_category;
  typedef T value_type;
  typedef Distance difference_type;
  typedef Pointer pointer;
  typedef Reference reference;
};
template <class A1, class A2, class R> struct binary_function {
  typedef A1 first_argument_type;
  typedef A2 second_argument_type;
  typedef R result_type;
};
template <class R, class A1, class A2> struct pointer_to_binary {
  R (*f)(A1, A2);
  R operator()(A1 a, A2 b) const { return f(a, b); }
};
template <class R, class A1, class A2>
pointer_to_binary<R, A1, A2> ptr_fun(R (*f)(A1, A2)) { return {f}; }
template <class Op, class T> struct bound_first {
  Op op; T value;
  template <class A> auto operator()(const A& x) const { return op(value, x); }
};
template <class Op, class T> struct bound_second {
  Op op; T value;
  template <class A> auto operator()(const A& x) const { return op(x, value); }
};
template <class Op, class T> bound_first<Op, T> bind1st(const Op& op, const T& v) { return {op, v}; }
template <class Op, class T> bound_second<Op, T> bind2nd(const Op& op, const T& v) { return {op, v}; }
}
#endif
HDR

for f in "$src"/*.h; do
  name=$(basename "$f")
  sed -e 's/M\.begin_f<ORDER>()/M.template begin_f<ORDER>()/g' \
      -e 's/M\.end_f<ORDER>()/M.template end_f<ORDER>()/g' \
      -e 's/std::bind1st/scythe_compat::bind1st/g' \
      -e 's/std::bind2nd/scythe_compat::bind2nd/g' \
      -e 's/std::ptr_fun/scythe_compat::ptr_fun/g' \
      -e 's/std::binary_function/scythe_compat::binary_function/g' \
      -e 's/public std::iterator</public scythe_compat::iterator</g' \
      -e 's/void dgemm_ (char\* transa, char\* transb,/void dgemm_ (const char* transa, const char* transb,/' \
      -e 's/^\([[:space:]]*\)char\* jobz;/\1const char* jobz;/' \
      -e 's/(begin_bd<I_ORDER>\.set_end())/(begin_bd<I_ORDER>().set_end())/' \
      "$f" > "$out/$name"
  if grep -q 'scythe_compat::' "$out/$name"; then
    sed -i '1i #include "compat.h"' "$out/$name"
  fi
done

sed -i -e '/std::set_terminate (scythe_terminate);/d' \
    -e 's/i > -1; ++i)/i > -1; --i)/' \
    -e 's/char \*retval = new char\[os.str().length()\];/what_ = os.str();/' \
    -e '/std::strcpy(retval, os.str().c_str());/d' \
    -e 's/return retval;/return what_.c_str();/' \
    -e 's/^\([[:space:]]*\)std::string message_;$/&\
\1mutable std::string what_;/' \
    "$out/error.h"

# inv() threw "Matrix is singular" with its pivot array still allocated, a
# leak on every singular Laplacian: hold the pivots in a vector instead.
sed -i -e 's/int\* ipiv = new int\[rows\];  \/\/ Holds the lu decomp pivot array/std::vector<int> pivots(rows); int* ipiv = pivots.data();/' \
    -e '/^[[:space:]]*delete\[\] ipiv;$/d' \
    "$out/ide.h"
sed -i '0,/^#include <[a-z]*>$/s//#include <vector>\n&/' "$out/ide.h"

# Every repair must have taken effect: a changed upstream header fails loudly.
check() { grep -q "$2" "$out/$1" || { echo "error: could not repair $1 ($2)" >&2; exit 1; }; }
check matrix.h 'M.template begin_f<ORDER>()'
check matrix.h 'M.template end_f<ORDER>()'
check lapack.h 'dgemm_ (const char\* transa'
check ide.h 'const char\* jobz;'
check error.h 'mutable std::string what_;'
check error.h 'return what_.c_str();'
check error.h 'i > -1; --i)'
check ide.h 'std::vector<int> pivots(rows); int\* ipiv = pivots.data();'
check ide.h '#include <vector>'
if grep -q 'delete\[\] ipiv' "$out/ide.h"; then
  echo "error: could not repair ide.h (pivot array)" >&2; exit 1
fi
if grep -q 'std::bind1st\|std::bind2nd\|std::ptr_fun\|std::binary_function\|public std::iterator<\|std::set_terminate (scythe_terminate)\|new char\[os' "$out"/*.h; then
  echo "error: matrix library headers still hold deprecated or unsafe calls" >&2; exit 1
fi
exit 0
