function varargout = CalvettaImage(varargin)
%CALVETTAIMAGE  Convert an image of colour codes to the items of a grid colour field, row by row, and back.
%
%   Examples
%      img = [1 1 2; 3 0 2];                           % 2 x 3, one pixel missing (0)
%      [locations, colors, width] = CalvettaImage(img)
%      % locations = [1; 2; 3; 4; 6], colors = [1; 1; 2; 3; 2], width = 3
%      back = CalvettaImage(locations, colors, width, 2)
%      % [1 1 2; 3 NaN 2]: the missing pixel comes back as NaN
%      % An image fitted, and a field drawn from the fit, with no reshape by hand:
%      img = randi(3, 60, 40);
%      [loc, col, w] = CalvettaImage(img);
%      model = {'Width', w, 'ColorCount', 3, 'ColorTerms', true};
%      params = CalvettaFit(loc, col, model{:});
%      drawn = CalvettaImage(loc, CalvettaSample(params, loc, col, 50, 1, model{:}), w, 60);
%
%   [locations, colors, width] = CalvettaImage(img) turns the R x w matrix img
%   of colour codes into the items of a field on the grid w cells wide, as
%   the field functions (Calvetta, CalvettaLogLik, CalvettaSample,
%   CalvettaFit) number its cells: pixel img(i, j) is the item on cell
%   (i - 1) * w + j, in row i. A pixel that is NaN or 0 is missing: it has no
%   item. The items come row by row, each row left to right, so locations is
%   increasing; colors holds the pixels' values as doubles (any code; the
%   field functions read 1..q and take others as no colour). width is w,
%   size(img, 2). locations and colors are n x 1, n the pixels not missing;
%   pass width to the field functions as 'Width'.
%
%   img = CalvettaImage(locations, colors, width, R) turns items back into
%   an R x width image of doubles: the item on cell x (its location rounded
%   as the field functions round it, fix(x + 0.5)) sets pixel (ceil(x /
%   width), x - width * (ceil(x / width) - 1)) to its colour, and a pixel no
%   item is on is NaN. Every item must lie in the image (cells 1 to R *
%   width) and no two on one cell. Without R the image has as many rows as
%   its last item needs. colors may be of any numeric or logical class; only
%   its first n elements are read, n the rows of locations.
%
%   The column-major trap. Octave and MATLAB store a matrix column by
%   column, so img(:) lists the pixels down the first column, then down the
%   second: in CalvettaFit((1:numel(img))', img(:), 'Width', size(img, 2)),
%   cell 2 would be pixel (2, 1), below cell 1, and every vertical pair of
%   the image a horizontal pair of the items (and most horizontal pairs no
%   pair at all). The fit is then of another field: for a square image betaV
%   and betaH swap places, and in general both are wrong, without a
%   warning. reshape(img.', [], 1) lists the pixels row by row and is right;
%   CalvettaImage does that, and leaves out the missing pixels, so that no
%   reshape by hand is needed either way.
%
%   Errors (identifier, message), checked in this order:
%      Korvel:Tessaly:BadNInput  CalvettaImage takes 1 input (img) and gives
%                                at most 3 outputs (locations, colors,
%                                width), or takes 3 or 4 inputs (locations,
%                                colors, width, rows) and gives 1 output (img).
%   with one input:
%      Korvel:Tessaly:BadInput   img must be a real, full numeric or logical matrix.
%   with three or four:
%      Korvel:Tessaly:BadInput   locations must be a full numeric or logical array.
%      Korvel:Tessaly:BadInput   locations must have at least one column.
%      Korvel:Tessaly:BadInput   colors must be a full numeric or logical array.
%      Korvel:Tessaly:BadInput   colors must have at least as many elements
%                                as locations has rows.
%      Korvel:Tessaly:BadInput   width must be a whole number from 1 to 2^31 - 1.
%      Korvel:Tessaly:BadInput   rows must be a whole number from 0 to 2^31 - 1.
%      Korvel:Tessaly:BadInput   The image must have at most 2^48 pixels (rows * width).
%      Korvel:Tessaly:NoMemory   Cannot get memory for a converted input.
%      Korvel:Tessaly:BadInput   Item K lies outside the image: each item's
%                                cell (its location rounded) must be 1 to
%                                rows * width.  (K: the first such item)
%      Korvel:Tessaly:NoMemory   Cannot get memory for the image's pixels.
%      Korvel:Tessaly:BadInput   Item K is on the cell of an earlier item: an
%                                image holds one colour a pixel.  (K: the
%                                first such item)
%   (width and rows must be real numeric scalars; a 64-bit integer class is
%   read exactly.)
%
%   Cost and memory. One pass over the pixels, row by row in bands so that
%   the column-major reads stay in the caches; the way back one pass over
%   the items and a bit a pixel of scratch.
%
%   See also CalvettaFit, CalvettaSample, CalvettaLogLik, Calvetta.

  error('Korvel:Tessaly:NotBuilt', 'CalvettaImage is not built yet: run tessaly_build in the tessaly sources, or in Octave install the tessaly package (pkg install).');
end

%!test  # row by row, the missing pixels left out, and back
%! img = [1 1 2; 3 0 2];
%! [loc, col, w] = CalvettaImage (img);
%! assert ({loc, col, w}, {[1; 2; 3; 4; 6], [1; 1; 2; 3; 2], 3});
%! assert (CalvettaImage (loc, col, w, 2), [1 1 2; 3 NaN 2]);
%! assert (CalvettaImage (loc, col, w), [1 1 2; 3 NaN 2]);
%!test  # the trap: img(:) numbers the cells down the columns
%! img = [1 2; 3 4];
%! [loc, col] = CalvettaImage (img);
%! assert (col, reshape (img.', [], 1));
%! assert (! isequal (col, img(:)));
%!test  # classes: uint8 and logical pixels, single items
%! [loc, col, w] = CalvettaImage (uint8 ([0 7; 5 0]));
%! assert ({loc, col, w}, {[2; 3], [7; 5], 2});
%! [loc, col] = CalvettaImage (logical ([1 0 1]));
%! assert ({loc, col}, {[1; 3], [1; 1]});
%! assert (CalvettaImage (single ([2; 3]), uint8 ([4; 5]), 2), [NaN 4; 5 NaN]);
%!test  # an image of no columns has no items, however many rows it has
%! [loc, col, w] = CalvettaImage (zeros (1e15, 0, "uint8"));
%! assert ({size(loc), size(col), w}, {[0 1], [0 1], 0});
%!error <takes 1 input> CalvettaImage (1, 2)
%!error <img must be a real> CalvettaImage ("abc")
%!error <img must be a real> CalvettaImage (ones (2, 2, 2))
%!error <width must be a whole number> CalvettaImage (1, 1, 0)
%!error <Item 2 lies outside> CalvettaImage ([1; 5], [1; 1], 2, 2)
%!error <Item 3 is on the cell> CalvettaImage ([1; 2; 2.4], [1; 1; 1], 2)

%!demo
%! ## An image with a hole: its items, and the image again.
%! img = [1 1 2 2; 1 NaN 2 3; 3 3 3 3]
%! [locations, colors, width] = CalvettaImage (img);
%! [locations colors]
%! CalvettaImage (locations, colors, width, 3)

%!demo
%! ## The column-major trap: a square image of rows of one colour, with
%! ## noise, fitted the right way (betaH large) and from img(:), which
%! ## transposes it (betaV large instead).
%! rand ("seed", 3);
%! img = repmat (mod ((0:29)', 3) + 1, 1, 30);
%! noisy = rand (size (img)) < 0.3;  img(noisy) = ceil (3 * rand (nnz (noisy), 1));
%! [loc, col, w] = CalvettaImage (img);
%! right = CalvettaFit (loc, col, "Width", w, "ColorCount", 3)
%! wrong = CalvettaFit ((1:numel (img))', img(:), "Width", w, "ColorCount", 3)
