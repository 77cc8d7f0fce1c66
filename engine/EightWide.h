#pragma once

// Marks a function of passes over a block that the compiler also builds for processors with eight
// floats to a register: AVX2 (eight integers too, for the bit work of blockmath's exp and log) and
// AVX. Neither form uses fused multiply-add, so every sample is the same as the default form's.
// The dynamic loader picks the processor's form when the module loads, never on the audio thread.
// Sanitizer builds take the default form alone: the loader runs the chooser before the
// sanitizer's runtime has started, and an instrumented chooser would crash there.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__SANITIZE_THREAD__) && ! defined(__SANITIZE_ADDRESS__)
 #define HOVREL_EIGHT_WIDE [[gnu::target_clones ("avx2", "avx", "default")]]
#else
 #define HOVREL_EIGHT_WIDE
#endif
