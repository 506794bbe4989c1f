%ORRIMUND  All K-element subsets of X, and their probabilities.
%   S = Orrimund(X, K, p) returns one K-element subset of the elements of X
%   per row of S, rows in lexicographic order of element positions.
%
%   (Built as a MEX module; this file carries its help text.)
