% The typical call: all 2-subsets of four items.
S = Orrimund([1 2 3 4], 2, [0.9; 0.5; 0.2; 0.1])
