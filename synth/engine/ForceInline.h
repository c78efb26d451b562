#pragma once

// For the small steps of the vector loops that wait on every step: a call would pass the vectors
// through memory, and the compiler's own choice can change with the size of the loop around them.
#if defined(__GNUC__) || defined(__clang__)
 #define TAVIK_FORCE_INLINE inline __attribute__ ((always_inline))
#else
 #define TAVIK_FORCE_INLINE inline
#endif
