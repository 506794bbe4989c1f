% The typical call: all 2-subsets of four items, and for each the chance
% that exactly its items occur when item j occurs with chance p(j) and
% exactly two occur.
[S, P] = Orrimund([1 2 3 4], 2, [0.9; 0.5; 0.2; 0.1])

% Three of five items: the likeliest triples first.
p = [0.7; 0.2; 0.9; 0.4; 0.6];
[S, P] = Orrimund(1:5, 3, p);
[~, order] = sort(P, 'descend');
fprintf('%d %d %d   %.4f\n', [S(order, :), P(order)]');
fprintf('sum(P) = %.15g\n', sum(P));

% 1203 items: every product is far below the smallest double, P is not.
[S, P] = Orrimund(1:3, 2, [0.9; 0.5; 0.2; 0.5 * ones(1200, 1)])
