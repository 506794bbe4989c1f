// Two doubles per operation: GCC's and Clang's vector types (SSE2 on x86-64,
// NEON on AArch64), a plain pair elsewhere. The lane loops are written on
// pairs because compilers do not reliably pair sixteen scalar chains up on
// their own. Each operation rounds as its scalar form does. TESSALY_PORTABLE
// takes the plain pair with any compiler, so that the branch MSVC builds is
// tested where MSVC is not.
#pragma once

#if defined(__GNUC__) && !defined(TESSALY_PORTABLE)

typedef double DoublePair __attribute__((vector_size(16)));

inline DoublePair pairOf(double x) { return DoublePair{x, x}; }
inline DoublePair pairOf(double a, double b) { return DoublePair{a, b}; }

// Per lane: yes where a <= b, else no.
inline DoublePair whereAtMost(DoublePair a, DoublePair b, DoublePair yes, DoublePair no)
{
    return a <= b ? yes : no;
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

#endif
