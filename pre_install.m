## pkg install builds the modules silently: say so before it starts.
function pre_install (desc)
  printf ("tessaly %s: building the modules, about 20 s\n", desc.version);
endfunction
