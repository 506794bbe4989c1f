## pkg install builds the modules silently: say so before it starts. The
## times are those measured: pkg runs as many builds at once as
## nproc ("overridable") allows (OMP_NUM_THREADS lowers it).
function pre_install (desc)
  printf ("tessaly %s: building the modules, about 15 s on many cores, a minute on one\n", desc.version);
endfunction
