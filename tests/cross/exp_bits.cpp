// The bits of std::exp, one line "argument result" in hex per argument: the
// exponents beta_v * v + beta_h * h CalvettaSample forms for a few pairs of
// weights and counts 0..40, then a sweep of [-745, 710]. The samplers' draws
// match across platforms only as far as exp does, so tools/cross_test.sh
// reports how many of these lines a platform gives differently from the
// native run; it is a measurement, not a check.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

void printExp(double x)
{
    const double y = std::exp(x);
    uint64_t a, b;
    std::memcpy(&a, &x, sizeof a);
    std::memcpy(&b, &y, sizeof b);
    std::printf("%016" PRIx64 " %016" PRIx64 "\n", a, b);
}

}  // namespace

int main()
{
    const double weights[][2] = {{0.45, 0.8}, {-0.3719, 1.2345}, {1.7, -0.61}, {0.3, 0.9}, {0.62, 0.33}, {30, 25}};
    for (const auto &w : weights)
        for (int v = 0; v <= 40; ++v)
            for (int h = 0; h <= 40; ++h)
                printExp(w[0] * v + w[1] * h);
    const int steps = 200000;
    for (int i = 0; i <= steps; ++i)
        printExp(-745 + i * (1455.0 / steps));
    return 0;
}
