/*
 * Runs each case through mexFunction twice, hashes what comes back and compares the two hashes.
 * printDigests drives this: digestOnThreads makes one call and hands its outputs to digestOf,
 * which folds them into one running state. Case tables draw their inputs from InputStream
 * beforehand, so the order of draws decides the data.
 */
#include "digest_runner.h"

#include <cinttypes>
#include <cstdio>
#include <optional>

namespace {

constexpr uint64_t fnvOffset = 14695981039346656037ull;
constexpr uint64_t fnvPrime = 1099511628211ull;

// The xor comes before the multiplication, which wraps modulo 2^64; swapping them changes every
// digest.
void mixByte(uint64_t *h, uint8_t byte)
{
    *h = (*h ^ byte) * fnvPrime;
}

// Least significant byte first, whatever the platform's byte order.
void mixWord(uint64_t *h, uint64_t word)
{
    for (int i = 0; i < 8; ++i)
        mixByte(h, static_cast<uint8_t>(word >> (8 * i)));
}

// Element bytes as stored: every target here is little-endian, and the
// samplers' outputs are whole numbers, so no NaN payload can differ.
uint64_t digestOf(const std::vector<standin::Array> &outputs)
{
    uint64_t h = fnvOffset;
    for (const standin::Array &a : outputs) {
        mixWord(&h, static_cast<uint64_t>(mxGetClassID(a.get())));
        // Shape goes in ahead of the data, so a 2 x 3 and a 3 x 2 output with equal bytes differ.
        for (int64_t d : standin::dimensions(a.get()))
            mixWord(&h, static_cast<uint64_t>(d));
        const auto *bytes = static_cast<const uint8_t *>(mxGetData(a.get()));
        const size_t count = mxGetNumberOfElements(a.get()) * mxGetElementSize(a.get());
        for (size_t i = 0; i < count; ++i)
            mixByte(&h, bytes[i]);
    }
    return h;
}

std::optional<uint64_t> digestOnThreads(const DigestCase &c, const char *threads)
{
    // A named object, so it outlives the call below; a temporary would be gone before it.
    standin::ThreadSetting setting(threads);
    const standin::CallResult result = standin::call(mexFunction, 1, c.inputs);
    if (result.error) {
        std::fprintf(stderr, "%s on %s threads: error %s: %s\n", c.name.c_str(), threads, result.error->id.c_str(),
                     result.error->text.c_str());
        // No number could mark failure, since any 64-bit value may be a digest.
        return std::nullopt;
    }
    return digestOf(result.outputs);
}

}  // namespace

uint64_t InputStream::next()
{
    // splitmix64
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

double InputStream::unit()
{
    // The 53 bits kept fit a double exactly, so the largest result is 1 - 2^-53.
    return static_cast<double>(next() >> 11) * 0x1p-53;
}

int64_t InputStream::below(int64_t n)
{
    // n must be positive; a draw of 20 with n = 9 gives 2.
    return static_cast<int64_t>(next() % static_cast<uint64_t>(n));
}

int printDigests(const std::vector<DigestCase> &cases)
{
    int status = 0;
    for (const DigestCase &c : cases) {
        const std::optional<uint64_t> one = digestOnThreads(c, "1"), four = digestOnThreads(c, "4");
        if (!one || !four) {
            status = 1;
            continue;
        }
        if (*one != *four) {
            std::fprintf(stderr, "%s: 1 thread gives %016" PRIx64 ", 4 threads %016" PRIx64 "\n", c.name.c_str(), *one,
                         *four);
            status = 1;
        }
        // Reached after a mismatch too, with the one-thread digest.
        std::printf("%s %016" PRIx64 "\n", c.name.c_str(), *one);
    }
    return status;
}
