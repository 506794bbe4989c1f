% Orrimund: subsets and their probabilities, each result under a heading.
fprintf("\n== All 2-subsets of four items, and the chance that exactly those two occur ==\n");
% Item j occurs with chance p(j), and exactly two occur.
[S, P] = Orrimund([1 2 3 4], 2, [0.9; 0.5; 0.2; 0.1])

fprintf("\n== Three of five items: the likeliest triples first ==\n");
p = [0.7; 0.2; 0.9; 0.4; 0.6];
[S, P] = Orrimund(1:5, 3, p);
[~, order] = sort(P, 'descend');
fprintf('%d %d %d   %.4f\n', [S(order, :), P(order)]');
fprintf('sum(P) = %.15g\n', sum(P));

fprintf("\n== 1203 items: every product is far below the smallest double, P is not ==\n");
[S, P] = Orrimund(1:3, 2, [0.9; 0.5; 0.2; 0.5 * ones(1200, 1)])
