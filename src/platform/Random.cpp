#include "platform/Random.h"

#include <random>

namespace {

std::mt19937& Generator() {
    static std::mt19937 generator;
    return generator;
}

} // namespace

void Randomize(uint32_t Seed) {
    Generator().seed(Seed);
}

int32_t Random(int32_t Bound) {
    if (Bound <= 0) {
        return 0;
    }
    // The distribution rejects the uneven remainder, so every value is equally likely.
    std::uniform_int_distribution<int32_t> draw(0, Bound - 1);
    return draw(Generator());
}
