// Which vector loops the mixer is built with. The scalar build (VANTORELL_SCALAR_MIXER) leaves
// them all out, so that the plain loops can be tested on their own. Internal to the mixer.
#pragma once

#if defined(__SSE2__) && !defined(VANTORELL_SCALAR_MIXER)
#define VANTORELL_MIX_SSE2 1
#include <emmintrin.h>
#endif
// AVX2 and AVX-512 loops are built for x86-64 with target attributes and chosen at run time.
#if defined(__x86_64__) && defined(VANTORELL_MIX_SSE2)
#define VANTORELL_MIX_AVX2 1
#define VANTORELL_MIX_AVX512 1
#endif
