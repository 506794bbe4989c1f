// Exact draws of the field model on a strip of R full rows of a narrow grid
// (cells 1..R w, one item a cell), for q^w row states few enough for a
// transfer matrix: the joint law factors over rows as
//   prod over r of psi(x_r) * prod over r of phi(x_r, x_r+1),
// psi(x) = exp(betaH (agreeing horizontal pairs of row x) + sum alpha(x_j)),
// phi(x, y) = exp(betaV (columns where x and y agree)), so forward filtering
// and backward sampling draws a field exactly, row by row.
#pragma once

#include "lattice_model.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace lattice_strip_model {

using lattice_model::Params;
using lattice_model::Lattice;

class Strip {
public:
    Strip(const Lattice &lattice, const Params &p, int64_t rows) : lattice_(lattice), rows_(rows)
    {
        states_ = 1;
        for (int64_t j = 0; j < lattice.width; ++j)
            states_ *= lattice.colors;
        psi_.resize(static_cast<size_t>(states_));
        phi_.resize(static_cast<size_t>(states_ * states_));
        for (int64_t x = 0; x < states_; ++x) {
            double e = 0;
            for (int64_t j = 0; j < lattice.width; ++j) {
                e += p.alpha(lattice, colorAt(x, j));
                if (j + 1 < lattice.width && colorAt(x, j) == colorAt(x, j + 1))
                    e += p.theta[1];
            }
            psi_[static_cast<size_t>(x)] = std::exp(e);
            for (int64_t y = 0; y < states_; ++y) {
                int agree = 0;
                for (int64_t j = 0; j < lattice.width; ++j)
                    agree += colorAt(x, j) == colorAt(y, j);
                phi_[static_cast<size_t>(x * states_ + y)] = std::exp(p.theta[0] * agree);
            }
        }
        forward();
    }

    int64_t states() const { return states_; }
    int colorAt(int64_t state, int64_t column) const
    {
        for (int64_t j = 0; j < column; ++j)
            state /= lattice_.colors;
        return static_cast<int>(state % lattice_.colors) + 1;
    }

    // One exact field: colours of cells 1..R w in cell order.
    std::vector<double> draw(std::mt19937_64 &g) const
    {
        std::vector<int64_t> state(static_cast<size_t>(rows_));
        std::vector<double> w(static_cast<size_t>(states_));
        for (int64_t r = rows_ - 1; r >= 0; --r) {
            for (int64_t x = 0; x < states_; ++x)
                w[x] = alpha_[static_cast<size_t>(r * states_ + x)] *
                       (r + 1 < rows_ ? phi_[static_cast<size_t>(x * states_ + state[r + 1])] : 1.0);
            state[r] = std::discrete_distribution<int64_t>(w.begin(), w.end())(g);
        }
        std::vector<double> colors;
        for (int64_t r = 0; r < rows_; ++r)
            for (int64_t j = 0; j < lattice_.width; ++j)
                colors.push_back(colorAt(state[r], j));
        return colors;
    }

    // The unnormalised law of a whole field of row states, for the tests.
    double weight(const std::vector<int64_t> &rows) const
    {
        double w = 1;
        for (size_t r = 0; r < rows.size(); ++r) {
            w *= psi_[static_cast<size_t>(rows[r])];
            if (r + 1 < rows.size())
                w *= phi_[static_cast<size_t>(rows[r] * states_ + rows[r + 1])];
        }
        return w;
    }

private:
    // alpha_[r][x]: the law of row r's state given the rows above, each row
    // normalised so that nothing overflows.
    void forward()
    {
        alpha_.assign(static_cast<size_t>(rows_ * states_), 0);
        for (int64_t r = 0; r < rows_; ++r) {
            double total = 0;
            for (int64_t y = 0; y < states_; ++y) {
                double in = 1;
                if (r > 0) {
                    in = 0;
                    for (int64_t x = 0; x < states_; ++x)
                        in += alpha_[static_cast<size_t>((r - 1) * states_ + x)] * phi_[static_cast<size_t>(x * states_ + y)];
                }
                const double a = psi_[static_cast<size_t>(y)] * in;
                alpha_[static_cast<size_t>(r * states_ + y)] = a;
                total += a;
            }
            for (int64_t y = 0; y < states_; ++y)
                alpha_[static_cast<size_t>(r * states_ + y)] /= total;
        }
    }

    Lattice lattice_;
    int64_t rows_, states_;
    std::vector<double> psi_, phi_, alpha_;
};

}  // namespace lattice_strip_model
