## Ctrl-C during a long call: a child octave-cli gets SIGINT while Orrimund
## writes a large S on one thread. The call ends with
## Korvel:Tessaly:Interrupted, the session keeps its workspace, and the next
## call works.

%!function text = read_until (out, marker)
%!  text = "";
%!  while (isempty (strfind (text, marker)))
%!    line = fgetl (out);
%!    if (! ischar (line))
%!      break;
%!    endif
%!    text = [text line "\n"];
%!  endwhile
%!endfunction

%!test
%! mexdir = fileparts (file_in_loadpath ("Orrimund.mex"));
%! octave = fullfile (OCTAVE_HOME (), "bin", "octave-cli");
%! threads = getenv ("OMP_NUM_THREADS");
%! setenv ("OMP_NUM_THREADS", "1");
%! ## Its errors come with its output, not on this session's stderr.
%! command = sprintf ("exec '%s' --no-gui --norc --no-history -i -q --path '%s' 2>&1", octave, mexdir);
%! [in, out, pid] = popen2 ("/bin/sh", {"-c", command});
%! setenv ("OMP_NUM_THREADS", threads);
%! unwind_protect
%!   fputs (in, "x = 42; disp ('started'); tic; S = Orrimund (1:40, 7, []);\n");
%!   fflush (in);
%!   read_until (out, "started");
%!   pause (0.3);
%!   kill (pid, SIG ().INT);
%!   fputs (in, "printf ('took %.1f s\\n', toc); disp (x); [~, id] = lasterr (); disp (id); disp (exist ('S'));\n");
%!   fputs (in, "T = Orrimund (1:4, 2, []); disp (size (T)); exit\n");
%!   fflush (in);
%!   text = read_until (out, "will not come");
%! unwind_protect_cleanup
%!   fclose (in);
%!   fclose (out);
%!   waitpid (pid);
%! end_unwind_protect
%! took = sscanf (text(strfind (text, "took "):end), "took %f");
%! assert (took < 1.5, text);  # the whole call on one thread takes about 3 s here
%! assert (! isempty (strfind (text, "Orrimund: The call was interrupted.")), text);
%! assert (! isempty (strfind (text, "42")), text);
%! assert (! isempty (strfind (text, "Korvel:Tessaly:Interrupted")), text);
%! assert (! isempty (regexp (text, "\n0\n")), text);    # S was never assigned
%! assert (! isempty (regexp (text, "6\\s+2")), text);    # the next call works
