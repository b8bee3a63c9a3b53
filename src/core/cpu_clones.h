// TARNWICK_AVX2_CLONE before a function builds an AVX2 clone of it beside
// the baseline one, picked at load time by the processor. ThreadSanitizer
// cannot run the load-time picker, and clang clones no function templates,
// so those builds keep the baseline only.
// Clones must give the same bits: the kernels marked so use no fused
// multiply-add.
#ifndef TARNWICK_CPU_CLONES_H
#define TARNWICK_CPU_CLONES_H

#if defined(__SANITIZE_THREAD__) || defined(__clang__)
#define TARNWICK_AVX2_CLONE
#else
#define TARNWICK_AVX2_CLONE __attribute__((target_clones("avx2", "default")))
#endif

#endif
