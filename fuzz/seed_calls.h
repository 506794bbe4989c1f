// The seed tables' vocabulary: calls written as what they mean, in the terms
// of fuzz_description.h, and the tables themselves. fuzz_seeds turns each into the
// file the harness decodes back to it.
#pragma once

#include "fuzz_description.h"

#include <string>

struct Seed {
    std::string folder;  // corpus/<module> or regressions/<module>
    std::string name;
    CallDescription call;
};

std::vector<Seed> orrimundSeeds();
std::vector<Seed> calvettaSeeds();
std::vector<Seed> orrimundCountSeeds();
std::vector<Seed> orrimundRankSeeds();
std::vector<Seed> joined(std::vector<Seed> first, const std::vector<Seed> &second);

struct Shape {
    ShapeKind kind;
    std::vector<int64_t> dims;
};

Shape scalar();
Shape row(int64_t n);
Shape column(int64_t n);
Shape matrix(int64_t rows, int64_t cols);
Shape emptyWide(int64_t rows, int64_t cols);  // one side 0, the other one of the huge sides
Shape nd(std::vector<int64_t> dims);

// values: the first elements, each stored as the class stores it; the rest
// follow fill.
ArrayDescription full(mxClassID cls, const Shape &shape, const std::vector<double> &values = {}, Fill fill = Fill::count);
ArrayDescription doubles(const Shape &shape, const std::vector<double> &values = {}, Fill fill = Fill::count);
ArrayDescription scalarValue(double value);
// A char row, as the interpreter makes 'text': an option's name or value.
ArrayDescription text(const std::string &s);
// Every imaginary element set to an edge value.
ArrayDescription withImaginary(ArrayDescription a, double edge);
ArrayDescription sparse(int64_t rows, int64_t cols, int64_t nonzeros, const std::vector<double> &values = {});

CallDescription call(int outputCount, std::vector<ArrayDescription> inputs, int failingMalloc = 0,
              standin::Host host = standin::Host::matlab);
