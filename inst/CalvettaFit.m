function varargout = CalvettaFit(varargin)
%CALVETTAFIT  Fit the two weights of a grid colour field by maximum pseudo-likelihood, with standard errors.
%
  error('Korvel:Tessaly:NotBuilt', 'CalvettaFit is not built yet: run tessaly_build in the tessaly sources, or in Octave install the tessaly package (pkg install).');
end
