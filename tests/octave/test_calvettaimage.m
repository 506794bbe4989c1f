## CalvettaImage through the real host: images of every class to items row
## by row and back, against reshape of the transpose; a large image in
## bands; and the errors as the host reports them.

%!test  # items are reshape (img.', [], 1) without its missing pixels
%! rand ("seed", 1);
%! for cls = {"double", "single", "uint8", "int32", "logical"}
%!   img = cast (floor (4 * rand (13, 7)), cls{1});
%!   [loc, col, w] = CalvettaImage (img);
%!   pixels = double (reshape (img.', [], 1));
%!   keep = find (pixels != 0);
%!   assert ({loc, col, w}, {keep, pixels(keep), 7});
%!   back = CalvettaImage (loc, col, w, 13);
%!   expected = double (img);  expected(expected == 0) = NaN;
%!   assert (back, expected);
%! endfor

%!test  # a large image, its bands of rows, and NaN pixels
%! img = mod ((1:700)' + 3 * (1:300), 5);
%! img(img == 4) = NaN;
%! [loc, col, w] = CalvettaImage (img);
%! assert (numel (loc), nnz (img != 0 & ! isnan (img)));
%! assert (all (diff (loc) > 0));
%! assert (col, img.'(sub2ind (size (img.'), mod (loc - 1, w) + 1, ceil (loc / w))));
%! back = CalvettaImage (loc, col, w, 700);
%! img(img == 0) = NaN;
%! assert (isequaln (back, img));

%!test  # no pixel, and no item
%! [loc, col, w] = CalvettaImage (zeros (3, 4));
%! assert ({size(loc), size(col), w}, {[0 1], [0 1], 4});
%! assert (CalvettaImage (zeros (0, 1), [], 4), zeros (0, 4));
%! assert (size (CalvettaImage (zeros (0, 1), [], 4, 2)), [2 4]);

%!error <takes 1 input> CalvettaImage ()
%!error <takes 1 input> [a, b, c, d] = CalvettaImage (1)
%!error <img must be a real> CalvettaImage ({1})
%!error <img must be a real> CalvettaImage (sparse (1))
%!error <img must be a real> CalvettaImage ([1i 2])
%!error <rows must be a whole number> CalvettaImage (1, 1, 1, -1)
%!error <lies outside the image> CalvettaImage (5, 1, 2, 2)
%!error <on the cell of an earlier item> CalvettaImage ([1; 1], [1; 2], 2)
