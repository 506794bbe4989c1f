## S through the real host: identical to nchoosek in class, size and values
## wherever S is the enumeration, and the messages as the host reports them.

%!function check_against_nchoosek (x, k)
%!  s = Orrimund (x, k, []);
%!  t = nchoosek (x, k);
%!  assert (class (s), class (t));
%!  assert (size (s), size (t));
%!  assert (isequaln (s, t), "%s, N = %d, K = %d", class (x), numel (x), k);
%!endfunction

%!test
%! classes = {"double", "single", "int8", "uint8", "int16", "uint16", ...
%!            "int32", "uint32", "int64", "uint64"};
%! for c = classes
%!   for n = [3 7 12 17]
%!     x = cast (randi (100, 1, n), c{1});
%!     for k = 1:min (n, 8)
%!       check_against_nchoosek (x, k);
%!     endfor
%!   endfor
%! endfor

%!test
%! check_against_nchoosek ("abcdefghij", 4);
%! check_against_nchoosek (logical ([1 0 1 1 0 0 1]), 3);
%! check_against_nchoosek ([NaN -0 Inf -Inf 1e-300 pi], 3);
%! check_against_nchoosek (intmin ("int64") + int64 (0:8), 6);
%! check_against_nchoosek (rand (1, 100), 2);
%! check_against_nchoosek (rand (1, 30), 4);
%! check_against_nchoosek (int8 (1:22), 9);
%! check_against_nchoosek (uint16 (1:24), 12);

%!test  # K = N - 1 and N - 2, where each column is written as runs
%! v = mod (0:40, 7);
%! for x = {v, single(v), int8(v), uint16(v), int64(v) - 3, logical(mod (v, 2)), char(v + 65)}
%!   check_against_nchoosek (x{1}, 40);
%!   check_against_nchoosek (x{1}, 39);
%! endfor
%! check_against_nchoosek (int16 (1:400), 399);
%! check_against_nchoosek ([NaN -0 Inf -Inf 1e-300 pi 7], 6);

%!test  # K = N - 1 past 8 MB of output, streamed: row r is X less its element N + 1 - r
%! n = 1100;
%! x = rand (1, n);
%! keep = true (n);
%! keep(sub2ind ([n n], n:-1:1, 1:n)) = false;
%! xs = repmat (x(:), 1, n);
%! assert (isequal (Orrimund (x, n - 1, []), reshape (xs(keep), n - 1, []).'));

%!test  # a matrix counts as its columns laid end to end
%! x = [1 3 5; 2 4 6];
%! assert (Orrimund (x, 2, []), nchoosek (1:6, 2));
%! assert (size (Orrimund (x, 1, [])), [6 1]);
%! assert (Orrimund (x, 6, []), 1:6);

%!test  # N-d X: the copies are true columns and rows, nothing read past X
%! for c = {"double", "int8", "logical", "char", "single"}
%!   x = cast (reshape (65:72, 2, 2, 2), c{1});
%!   s = Orrimund (x, 1, []);
%!   assert (size (s), [8 1]);
%!   assert (s, x(:));
%!   [s, p] = Orrimund (x, 8, []);
%!   assert (size (s), [1 8]);
%!   assert (s, x(:).');
%!   assert (p, 1);
%! endfor
%! z = complex (reshape (1:8, 2, 2, 2), -reshape (1:8, 2, 2, 2));
%! assert (Orrimund (z, 1, []), z(:));
%! assert (Orrimund (z, 8, []), z(:).');
%! big = rand (100, 100, 50);
%! s = Orrimund (big, 1, []);
%! assert (size (s), [500000 1]);
%! assert (isequal (s, big(:)));
%! assert (size (Orrimund (zeros (2, 0, 3), 1, [])), [0 0]);

%!test  # trivial cases
%! assert (size (Orrimund ([], 5, [])), [0 0]);
%! assert (size (Orrimund (int8 ([]), NaN, [])), [0 0]);
%! assert (class (Orrimund (int8 ([]), NaN, [])), "int8");
%! assert (Orrimund ([10 20 30], 3, []), [10 20 30]);
%! assert (Orrimund ([10 20 30], 1, []), [10; 20; 30]);
%! assert (Orrimund ([10 20 30], 0.5, []), [10; 20; 30]);
%! assert (size (Orrimund ([10 20 30], 0.49, [])), [0 0]);
%! assert (Orrimund ([10 20 30], 2.5, []), [10 20 30]);
%! for k = [-0.5 Inf -Inf NaN 3e9]
%!   lastwarn ("");
%!   assert (size (Orrimund ([10 20 30], k, [])), [0 0]);
%!   assert (lastwarn (), "");
%! endfor

%!test  # the short-input warning
%! for k = [4 2^31-1]
%!   lastwarn ("");
%!   s = Orrimund ([10 20 30], k, []);
%!   [msg, id] = lastwarn ();
%!   assert (id, "Korvel:Tessaly:ShortInput");
%!   assert (msg, "Orrimund: Too short input: K > N.");
%!   assert (size (s), [0 0]);
%! endfor
%! lastwarn ("");
%! Orrimund ([10 20 30], 2^31 - 0.5, []);
%! assert (lastwarn (), "");

%!function check_error (id, msg, varargin)
%!  try
%!    Orrimund (varargin{:});
%!    error ("test:noerror", "no error raised");
%!  catch e
%!    assert (e.identifier, id);
%!    assert (e.message, ["Orrimund: " msg]);
%!  end_try_catch
%!endfunction

%!test  # errors as the host shows them
%! bad = "Korvel:Tessaly:BadNInput";
%! check_error (bad, "3 inputs required.", 1:3, 2);
%! check_error (bad, "3 inputs required.", 1:3, 2, [], []);
%! check_error (bad, "Input array must be numerical, CHAR or LOGICAL.", {1, 2, 3}, 2, []);
%! check_error (bad, "Input array must be full, not sparse.", sparse ([1 0 3]), 2, []);
%! check_error (bad, "Input K must be a numerical scalar.", 1:3, int32 (2), []);
%! check_error (bad, "Input K must be a numerical scalar.", 1:3, [2 3], []);
%! check_error ("Korvel:Tessaly:TooLargeOutput", "Output would be too large.", 1:50000, 2, []);

%!test  # three outputs fail even with valid inputs
%! try
%!   [a, b, c] = Orrimund (1:3, 2, []);
%!   error ("test:noerror", "no error raised");
%! catch e
%!   assert (e.identifier, "Korvel:Tessaly:BadNInput");
%!   assert (e.message, "Orrimund: 2 output allowed.");
%! end_try_catch

%!test  # a large output warns and still completes with the exact row count
%! lastwarn ("");
%! s = Orrimund (uint8 (mod (0:31623, 256)), 2, []);
%! [~, id] = lastwarn ();
%! assert (id, "Korvel:Tessaly:LargeOutput");
%! assert (size (s), [500022876 2]);
%! assert (s(end, :), uint8 ([mod(31622, 256) mod(31623, 256)]));
%! assert (s(31623, :), uint8 ([0 mod(31623, 256)]));
%! assert (s(31624, :), uint8 ([1 2]));
