#pragma once

// The program's pseudo-random generator: one per process, reseeded by the change cycle.

#include <cstdint>

void Randomize(uint32_t Seed);
// An integer from 0 to Bound - 1, each equally likely; 0 when Bound is 0 or less.
int32_t Random(int32_t Bound);
