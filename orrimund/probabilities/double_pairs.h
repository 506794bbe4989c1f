// Two doubles per operation: GCC's and Clang's vector types (SSE2 on x86-64,
// NEON on AArch64), a plain pair elsewhere. The lane loops are written on
// pairs because compilers do not reliably pair sixteen scalar chains up on
// their own. Each operation rounds as its scalar form does. TESSALY_PORTABLE
// takes the plain pair with any compiler, so that the branch MSVC builds is
// tested where MSVC is not.
#pragma once

#include <cstdint>

#if defined(__GNUC__) && !defined(TESSALY_PORTABLE)

typedef double DoublePair __attribute__((vector_size(16)));

inline DoublePair pairOf(double x) { return DoublePair{x, x}; }
inline DoublePair pairOf(double a, double b) { return DoublePair{a, b}; }

// Per lane: yes where a <= b, else no.
inline DoublePair whereAtMost(DoublePair a, DoublePair b, DoublePair yes, DoublePair no)
{
    return a <= b ? yes : no;
}

typedef long long LongPair __attribute__((vector_size(16)));

// Per lane i: yes where bit i of two is set, else no; by masks, since
// compilers may branch on a vector condition.
inline DoublePair whereBits(unsigned two, DoublePair yes, DoublePair no)
{
    static constexpr LongPair masks[4] = {{0, 0}, {-1, 0}, {0, -1}, {-1, -1}};
    const LongPair mask = masks[two & 3];
    return (DoublePair)(((LongPair)yes & mask) | ((LongPair)no & ~mask));
}

#else

struct DoublePair {
    double v[2];
    double operator[](int i) const { return v[i]; }
    DoublePair &operator*=(DoublePair o)
    {
        v[0] *= o.v[0];
        v[1] *= o.v[1];
        return *this;
    }
};

inline DoublePair pairOf(double x) { return {{x, x}}; }
inline DoublePair pairOf(double a, double b) { return {{a, b}}; }

inline DoublePair whereAtMost(DoublePair a, DoublePair b, DoublePair yes, DoublePair no)
{
    return {{a.v[0] <= b.v[0] ? yes.v[0] : no.v[0], a.v[1] <= b.v[1] ? yes.v[1] : no.v[1]}};
}

inline DoublePair whereBits(unsigned two, DoublePair yes, DoublePair no)
{
    return {{two & 1 ? yes.v[0] : no.v[0], two & 2 ? yes.v[1] : no.v[1]}};
}

#endif

// Sixteen lanes as eight pairs, and back.
const int lanePairs = 8;

inline void toPairs(const double *lanes, DoublePair *p)
{
    for (int i = 0; i < lanePairs; ++i)
        p[i] = pairOf(lanes[2 * i], lanes[2 * i + 1]);
}

inline void fromPairs(const DoublePair *p, double *lanes)
{
    for (int i = 0; i < lanePairs; ++i) {
        lanes[2 * i] = p[i][0];
        lanes[2 * i + 1] = p[i][1];
    }
}

// Every lane multiplied by the base factors of items [from, to), in order.
inline void multiplyEvery(const double *base, int64_t from, int64_t to, DoublePair *m)
{
    for (int64_t j = from; j < to; ++j) {
        const DoublePair factor = pairOf(base[j]);
        for (int i = 0; i < lanePairs; ++i)
            m[i] *= factor;
    }
}
