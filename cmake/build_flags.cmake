# The flags every target of this tree builds with, as two interface targets. The lowest
# libraries link them publicly, so they reach every target built on those.

# vantorell_warnings: the warnings we keep clean; errors with VANTORELL_WERROR (the presets, and
# so CI), not for whoever builds a release with a newer compiler.
add_library(vantorell_warnings INTERFACE)
target_compile_options(vantorell_warnings INTERFACE -Wall -Wextra
  $<$<BOOL:${VANTORELL_WERROR}>:-Werror>)

# vantorell_exact_float: the engine's results are the same bits on every machine, whatever a
# builder puts in CMAKE_CXX_FLAGS (a target's own options come after those): no fused
# multiply-add, none of fast-math's liberties, SSE2 arithmetic on x86 (x87 keeps excess
# precision in its registers).
add_library(vantorell_exact_float INTERFACE)
target_compile_options(vantorell_exact_float INTERFACE -ffp-contract=off -fno-fast-math)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86|x86)$")
  target_compile_options(vantorell_exact_float INTERFACE -msse2 -mfpmath=sse)
endif()
# GCC 12's basic-block vectorizer drops the rounding of `double d = static_cast<float>(x)` when
# it pairs two such lines (a left and a right factor come out unrounded); the engine's results
# depend on that rounding.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(vantorell_exact_float INTERFACE -fno-tree-slp-vectorize)
endif()
