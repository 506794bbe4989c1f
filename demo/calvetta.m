% Calvetta: colour likelihood on a grid four cells wide, each result under a
% heading.
fprintf("\n== Five items of colour 3 around cell 6 ==\n");
% The item on cell 6 has two vertical and two horizontal neighbours of its colour.
[L, P] = Calvetta([log(2) log(3)], [6; 2; 10; 5; 7], 3 * ones(5, 1))

fprintf("\n== A 100 x 4 grid of random colours: L underflows, the log-likelihood does not ==\n");
rand("seed", 1);
colors = randi(7, 400, 1);
[L, P] = Calvetta([0.2 0.1], (1:400)', colors);
fprintf("n = 400: L = %g, sum(log(P)) = %.4f\n", L, sum(log(P)));
