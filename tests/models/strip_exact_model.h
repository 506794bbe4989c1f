// Exact draws of the field model on R full rows of the four-wide grid
// (locations 1..4R, one item a cell): the rows form a Markov chain over the
// 7^4 states of a row, so forward filtering over a transfer matrix and
// backward sampling give independent draws from the joint law, at any
// weights. The vertical factor exp(betaV * agreeing columns) is the product
// over the columns of (1 + (e^betaV - 1) [same color]), applied a column at
// a time: a row costs 7^4 (4 + 8) operations, not 7^8.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace strip_exact_model {

const int states = 2401;  // 7^4; digit j (base 7) of a state is column j's color - 1

inline int digit(int state, int j)
{
    static const int power[4] = {1, 7, 49, 343};
    return state / power[j] % 7;
}

inline int agreeingInRow(int state)
{
    return (digit(state, 0) == digit(state, 1)) + (digit(state, 1) == digit(state, 2)) +
           (digit(state, 2) == digit(state, 3));
}

inline int agreeingColumns(int a, int b)
{
    int same = 0;
    for (int j = 0; j < 4; ++j)
        same += digit(a, j) == digit(b, j);
    return same;
}

class Strip {
public:
    Strip(double betaV, double betaH, int rows) : rows_(rows), betaV_(betaV), alpha_(static_cast<size_t>(rows) * states)
    {
        for (int k = 0; k <= 4; ++k)
            columnWeight_[k] = std::exp(betaV * k);
        std::vector<double> row(states);
        for (int s = 0; s < states; ++s)
            row[s] = rowWeight_[s] = std::exp(betaH * agreeingInRow(s));
        normalise(row);
        std::copy(row.begin(), row.end(), alpha_.begin());
        for (int r = 1; r < rows; ++r) {
            applyVertical(row);
            for (int s = 0; s < states; ++s)
                row[s] *= rowWeight_[s];
            normalise(row);
            std::copy(row.begin(), row.end(), alpha_.begin() + static_cast<ptrdiff_t>(r) * states);
        }
    }

    // One draw: colors 1..7 of locations 1..4R.
    std::vector<double> draw(std::mt19937_64 &random) const
    {
        std::uniform_real_distribution<double> uniform(0, 1);
        std::vector<int> state(static_cast<size_t>(rows_));
        state[rows_ - 1] = pick(&alpha_[static_cast<size_t>(rows_ - 1) * states], nullptr, 0, uniform(random));
        for (int r = rows_ - 2; r >= 0; --r)
            state[r] = pick(&alpha_[static_cast<size_t>(r) * states], this, state[r + 1], uniform(random));
        std::vector<double> colors(static_cast<size_t>(4 * rows_));
        for (int r = 0; r < rows_; ++r)
            for (int j = 0; j < 4; ++j)
                colors[4 * r + j] = digit(state[r], j) + 1;
        return colors;
    }

private:
    static void normalise(std::vector<double> &x)
    {
        double total = 0;
        for (double v : x)
            total += v;
        for (double &v : x)
            v /= total;
    }

    // x(s') = sum over s of x(s) prod_j (1 + a [s_j = s'_j]), a column at a time.
    void applyVertical(std::vector<double> &x) const
    {
        const double a = std::expm1(betaV_);
        static const int power[4] = {1, 7, 49, 343};
        std::vector<double> y(states);
        for (int j = 0; j < 4; ++j) {
            for (int s = 0; s < states; ++s) {
                const int base = s - digit(s, j) * power[j];
                double sum = 0;
                for (int c = 0; c < 7; ++c)
                    sum += x[base + c * power[j]];
                y[s] = sum + a * x[s];
            }
            x.swap(y);
        }
    }

    // The state from weights alpha(s), times the vertical factor to the row
    // below (state below) where strip is set, at uniform u.
    static int pick(const double *alpha, const Strip *strip, int below, double u)
    {
        std::vector<double> running(states);
        double total = 0;
        for (int s = 0; s < states; ++s) {
            total += alpha[s] * (strip ? strip->columnWeight_[agreeingColumns(s, below)] : 1.0);
            running[s] = total;
        }
        for (int s = 0; s < states; ++s)
            if (u * total < running[s])
                return s;
        return states - 1;
    }

    int rows_;
    double betaV_;
    double rowWeight_[states];
    double columnWeight_[5];  // exp(betaV k), k columns agreeing
    std::vector<double> alpha_;
};

}  // namespace strip_exact_model
