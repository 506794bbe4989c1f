# Parts of the build left out for want of a library, named once more at the
# end of configuring, so that a plain build says what it did not build.

function(skip_part part reason)
  set_property(GLOBAL APPEND PROPERTY SKIPPED_PARTS "${part}: ${reason}")
endfunction()

function(report_skipped)
  get_property(_parts GLOBAL PROPERTY SKIPPED_PARTS)
  foreach(_part IN LISTS _parts)
    message(STATUS "Skipped ${_part}")
  endforeach()
endfunction()
