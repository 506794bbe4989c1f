## CalvettaLogLik through the real host: ll against Calvetta's P bit for bit,
## g and H against finite differences, input classes read as Calvetta reads
## them, owned stripes summed over a parcellfun pool, and the errors as the
## host reports them.

%!function t = item_order_sum (x)
%!  t = 0;
%!  for s = 1:numel (x)
%!    t = t + x(s);
%!  endfor
%!endfunction

%!function [locations, colors] = random_field (n, cells)
%!  locations = randi (cells, n, 1) + 0.45 * (rand (n, 1) < 0.2) .* sign (randn (n, 1));
%!  colors = randi (7, n, 1);
%!endfunction

%!test  # ll is the item-order sum of log(P), P Calvetta's, bit for bit; where P underflows, of the careful log-sum
%! rand ("seed", 3); randn ("seed", 3);
%! for n = [5 40 3000]
%!   [locations, colors] = random_field (n, ceil (1.5 * n));
%!   for params = {[0.4 0.8], [-1.5 2], [900 -900]}
%!     [~, P, logP] = calvetta_model (params{1}(1), params{1}(2), locations, colors);
%!     owned = rand (n, 1) < 0.5;
%!     if all (P >= realmin)
%!       assert (CalvettaLogLik (params{1}, locations, colors), item_order_sum (log (P)));
%!       assert (CalvettaLogLik (params{1}, locations, colors, owned), item_order_sum (log (P(owned))));
%!     else
%!       ll = item_order_sum (logP);
%!       assert (CalvettaLogLik (params{1}, locations, colors), ll, 1e-12 * abs (ll));
%!       ll = item_order_sum (logP(owned));
%!       assert (CalvettaLogLik (params{1}, locations, colors, owned), ll, 1e-12 * abs (ll));
%!     endif
%!   endfor
%! endfor

%!test  # where P underflows, ln P is the careful log-sum (calvetta_model.m)
%! [~, P, logP] = calvetta_model (-500, 0, [1 1 1 1 1 1 1 1 5]', [1 2 3 4 5 6 7 1 1]');
%! assert (logP(9), -501.79175946922805, 1e-12);
%! assert (CalvettaLogLik ([-500 0], [1 1 1 1 1 1 1 1 5]', [1 2 3 4 5 6 7 1 1]', [false(8, 1); true]), logP(9), 1e-12);
%! warning ("off", "Korvel:Tessaly:NotConverged", "local");
%! rand ("seed", 1);
%! loc = (1:2000)';  col = randi (7, 2000, 1);
%! for bh = [-373 -400 400]
%!   [~, P, logP] = calvetta_model (0, bh, loc, col);
%!   assert (any (P == 0));
%!   ll = CalvettaLogLik ([0 bh], loc, col);
%!   assert (ll, item_order_sum (logP), 1e-12 * abs (ll));
%!   [~, ~, info] = CalvettaFit (loc, col, [0 bh], "MaxIterations", 0);
%!   assert (info.ll, ll, 1e-12 * abs (ll));
%! endfor

%!test  # where Calvetta's L is 0, ll is finite
%! locations = (1:4000)';
%! colors = mod (locations * 3, 7) + 1;
%! assert (Calvetta ([0.4 0.8], locations, colors), 0);
%! assert (isfinite (CalvettaLogLik ([0.4 0.8], locations, colors)));

%!test  # g and H against central differences
%! rand ("seed", 4); randn ("seed", 4);
%! [locations, colors] = random_field (2000, 2500);
%! b = [0.3 -0.4];  e = 1e-5;
%! [~, g, H] = CalvettaLogLik (b, locations, colors);
%! for i = 1:2
%!   d = e * (1:2 == i);
%!   [up, gu] = CalvettaLogLik (b + d, locations, colors);
%!   [down, gd] = CalvettaLogLik (b - d, locations, colors);
%!   assert ((up - down) / (2 * e), g(i), 1e-5 * abs (g(i)) + 1e-4);
%!   assert ((gu - gd) / (2 * e), H(:, i), 1e-5 * norm (H(:, i)) + 1e-4);
%! endfor
%! assert (H, H');
%! assert (all (eig (H) < 0));

%!test  # any numeric or logical class, read as doubles like Calvetta
%! locations = [1; 5; 9; 2; 6; 3];  colors = [1; 1; 2; 2; 3; 1];
%! [ll, g, H] = CalvettaLogLik ([0.5 0.25], locations, colors);
%! [ll2, g2, H2] = CalvettaLogLik (single ([0.5 0.25]), int32 (locations), uint8 (colors));
%! assert ({ll2, g2, H2}, {ll, g, H});
%! assert (CalvettaLogLik ([0.5 0.25 7], locations', colors), log (1/7));  # one item, cell 1
%! assert (CalvettaLogLik ({}, zeros (0, 1), {}), 0);

%!test  # stripes of rows with halos on a parcellfun pool (loglik_pool.m), in an Octave of its own
%! here = fileparts (which ("loglik_pool"));
%! mexdir = fileparts (file_in_loadpath ("CalvettaLogLik.mex"));
%! octave = fullfile (OCTAVE_HOME (), "bin", "octave-cli");
%! [status, out] = system (sprintf ('"%s" --no-gui --norc --no-history --path "%s" --path "%s" "%s" 2>&1', ...
%!                                  octave, mexdir, here, fullfile (here, "loglik_pool.m")));
%! assert (status == 0, "%s", out);

%!error <takes 3 or 4 inputs> CalvettaLogLik (1, 2)
%!error <takes 3 or 4 inputs> [a, b, c, d] = CalvettaLogLik ([1 2], 1, 1)
%!error <params must have at least two elements> CalvettaLogLik (1, 1, 1)
%!error <owned must be a full logical array> CalvettaLogLik ([1 2], 1, 1, 1)
%!error <owned must be a full logical array> CalvettaLogLik ([1 2], [1; 2], [1; 1], sparse ([true; true]))
%!error <one element for each row> CalvettaLogLik ([1 2], [1; 2], [1; 1], true)
%!test
%! try
%!   CalvettaLogLik ([1 2], [1; 2], [1; 1], [true; true; true]);
%! catch err
%!   assert (err.identifier, "Korvel:Tessaly:BadInput");
%! end_try_catch
%! try
%!   CalvettaLogLik (1, 2);
%! catch err
%!   assert (err.identifier, "Korvel:Tessaly:BadNInput");
%! end_try_catch
