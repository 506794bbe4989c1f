% Five items of colour 3 around cell 6 of the four-wide grid: the item on
% cell 6 has two vertical and two horizontal neighbours of its colour.
[L, P] = Calvetta([log(2) log(3)], [6; 2; 10; 5; 7], 3 * ones(5, 1))

% A 100 x 4 grid of random colours: L underflows, the log-likelihood does not.
rand("seed", 1);
colors = randi(7, 400, 1);
[L, P] = Calvetta([0.2 0.1], (1:400)', colors);
printf("n = 400: L = %g, sum(log(P)) = %.4f\n", L, sum(log(P)));
