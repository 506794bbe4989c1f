## CalvettaSample through the real host: a draw reproduced from the help's
## statement of the generator, neighbour pairs agreeing as their exact law
## says, input classes read as Calvetta reads them, the same colours on any
## number of threads, and the errors as the host reports them.

## The help's recipe: Philox4x32-10 with key (k0, k1) on counter x, and u
## from its first two words. uint64 holds each 32 x 32-bit product exactly.
%!function w = philox (x, k0, k1)
%!  x = uint64 (x);  k = uint64 ([k0 k1]);
%!  two32 = uint64 (2) ^ 32;
%!  for round = 1:10
%!    p0 = uint64 (0xD2511F53) * x(1);  p1 = uint64 (0xCD9E8D57) * x(3);
%!    h0 = idivide (p0, two32, "floor");  h1 = idivide (p1, two32, "floor");
%!    x = [bitxor(bitxor(h1, x(2)), k(1)), p1 - h1 * two32, bitxor(bitxor(h0, x(4)), k(2)), p0 - h0 * two32];
%!    k = mod (k + uint64 ([0x9E3779B9 0xBB67AE85]), two32);
%!  endfor
%!  w = double (x);
%!endfunction

%!test  # an item with no neighbours: all seven weights 1, colour the least c with 7 u < c
%! seed = 2^40 + 12345;
%! locations = [1; 100; 200];
%! colors = CalvettaSample ([0.5 0.5], locations, zeros (3, 1), 3, seed);
%! for s = 1:3
%!   w = philox ([s - 1, 0, 2, 0], mod (seed, 2^32), floor (seed / 2^32));
%!   u = (w(1) * 2^20 + floor (w(2) / 2^12) + 0.5) / 2^52;
%!   assert (colors(s), find (7 * u < 1:7, 1));
%! endfor

%!test  # pairs far apart: vertical ones agree with chance 4/10 at log(4), horizontal 1/13 at -log(2)
%! pairs = 20000;
%! at = 12 * (0:pairs - 1)';
%! v = CalvettaSample ([log(4) 0], reshape ([1 5]' + at', [], 1), ones (2 * pairs, 1), 8, 1);
%! h = CalvettaSample ([0 -log(2)], reshape ([2 3]' + at', [], 1), ones (2 * pairs, 1), 8, 1);
%! assert (abs (mean (v(1:2:end) == v(2:2:end)) - 4 / 10) < 4 * sqrt (0.24 / pairs));
%! assert (abs (mean (h(1:2:end) == h(2:2:end)) - 1 / 13) < 4 * sqrt (0.071 / pairs));

%!test  # inputs of any class as Calvetta reads them; colors0's class comes back
%! rand ("seed", 5);
%! locations = randi (300, 400, 1) + 0.4 * (rand (400, 1) < 0.3);
%! colors0 = randi (9, 400, 1) - 1;
%! want = CalvettaSample ([0.4 0.8], locations, colors0, 4, 9);
%! assert (CalvettaSample (single ([0.4 0.8]), single (locations), int16 (colors0), 4, int32 (9)), int16 (want));
%! assert (CalvettaSample ([0.4 0.8 7], locations, complex (colors0, 1), 4, uint64 (9)), want);
%! assert (CalvettaSample ([0.4 0.8], [locations, locations], [colors0; 5], 4, single (9)), [want; 5]);

%!test  # the same colours on 1, 2 and 8 threads
%! rand ("seed", 6);
%! n = 60000;  # each class past the threads' minimum of work, in several chunks
%! locations = (1:n)' + 0.4 * (rand (n, 1) < 0.01);
%! old = getenv ("OMP_NUM_THREADS");
%! unwind_protect
%!   colors = {};
%!   for threads = {"1", "2", "8"}
%!     setenv ("OMP_NUM_THREADS", threads{1});
%!     colors{end + 1} = CalvettaSample ([0.45 0.8], locations, ones (n, 1), 2, 3);
%!   endfor
%! unwind_protect_cleanup
%!   setenv ("OMP_NUM_THREADS", old);
%! end_unwind_protect
%! assert (isequal (colors{:}));

%!test  # no items: colors0 comes back as given
%! assert (CalvettaSample ("x", zeros (0, 1), {1, "a"}, 2, 0), {1, "a"});

%!error id=Korvel:Tessaly:BadNInput CalvettaSample ([1 1], 1, 1, 1)
%!error id=Korvel:Tessaly:BadNInput [a, b] = CalvettaSample ([1 1], 1, 1, 1, 1)
%!error id=Korvel:Tessaly:BadInput CalvettaSample ([1 Inf], 1, 1, 1, 1)
%!error id=Korvel:Tessaly:BadInput CalvettaSample ([1 1], 1, "a", 1, 1)
%!error id=Korvel:Tessaly:BadSweeps CalvettaSample ([1 1], 1, 1, NaN, 1)
%!error id=Korvel:Tessaly:BadSweeps CalvettaSample ([1 1], 1, 1, [1 2], 1)
%!error id=Korvel:Tessaly:BadSeed CalvettaSample ([1 1], 1, 1, 1, -1)
%!error id=Korvel:Tessaly:BadSeed CalvettaSample ([1 1], 1, 1, 1, 0.5)
