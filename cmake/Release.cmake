# The version in VERSION (line 1: version, line 2: release date) becomes the
# package help: Contents.m, which MATLAB's ver and help read, and tessaly.m
# with the same text, which gives help tessaly in any folder on either host.

# TESSALY_DATE as in VERSION, YYYY-MM-DD; TESSALY_DAY as MATLAB writes
# dates in Contents.m, DD-Mon-YYYY.
function(read_release root)
  file(STRINGS ${root}/VERSION _lines)
  list(GET _lines 0 _version)
  list(GET _lines 1 _date)
  string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" _ "${_date}")
  set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  math(EXPR _month "${CMAKE_MATCH_2} - 1")
  list(GET _months ${_month} _month)
  set(TESSALY_VERSION ${_version} PARENT_SCOPE)
  set(TESSALY_DATE ${_date} PARENT_SCOPE)
  set(TESSALY_DAY "${CMAKE_MATCH_3}-${_month}-${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# Contents.m and tessaly.m into DIR, from src/Contents.m.in.
function(write_release_help root dir)
  read_release(${root})
  foreach(_name Contents tessaly)
    configure_file(${root}/src/Contents.m.in ${dir}/${_name}.m @ONLY)
  endforeach()
endfunction()

# DESCRIPTION, which pkg install reads from the repository itself, must give
# the version and date of VERSION: a release that changes one and not the
# other does not configure.
function(check_description root)
  read_release(${root})
  file(STRINGS ${root}/DESCRIPTION _version REGEX "^Version:")
  file(STRINGS ${root}/DESCRIPTION _date REGEX "^Date:")
  if(NOT _version STREQUAL "Version: ${TESSALY_VERSION}" OR NOT _date STREQUAL "Date: ${TESSALY_DATE}")
    message(FATAL_ERROR "DESCRIPTION says '${_version}' and '${_date}', VERSION says "
                        "${TESSALY_VERSION} of ${TESSALY_DATE}: make them agree.")
  endif()
endfunction()
