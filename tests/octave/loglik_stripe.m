## [ll, g, H] of one stripe of rows first..last of a field four cells wide,
## given with one halo row above and below and owning its own rows only:
## a worker's share of the whole, for parcellfun (which needs a file).
function [ll, g, H] = loglik_stripe (params, locations, colors, first, last)
  row = ceil (locations / 4);
  near = row >= first - 1 & row <= last + 1;
  owned = row(near) >= first & row(near) <= last;
  [ll, g, H] = CalvettaLogLik (params, locations(near), colors(near), owned);
endfunction
