// The fast symmetric resistance worker over the caller's matrices: the host
// layer calls it without copies, which the matrix library cannot make of a
// matrix without elements (a call with no pairs).
#ifndef TARNWICK_RESISTANCE_FAST_INTERNAL_H
#define TARNWICK_RESISTANCE_FAST_INTERNAL_H

#include "tarnwick/resistance_fast.h"

namespace tarnwick {

void fast_symmetric_resistances(const dense_matrix& socio, const dense_matrix& signs,
                                const dense_int_matrix& sources, const dense_int_matrix& sinks,
                                dense_matrix& resistances, dense_matrix& fidelities,
                                dense_matrix& friend_unit_current, dense_matrix& enemy_unit_current,
                                dense_matrix& friend_current, dense_matrix& enemy_current,
                                dense_matrix& friend_unit_power, dense_matrix& enemy_unit_power,
                                dense_matrix& inverse0, dense_matrix& inverse1,
                                dense_matrix& inverse2);

}  // namespace tarnwick

#endif
