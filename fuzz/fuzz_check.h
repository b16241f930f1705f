// SPDX-License-Identifier: MIT
#pragma once
// A broken property ends the run at once, with the line that caught it, so
// that libFuzzer keeps the input as a crash and the replay fails loudly.

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition);            \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
