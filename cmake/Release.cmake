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

# Contents.m and tessaly.m into DIR, from src/Contents.m.in: the version,
# and the registry's functions, each with the first line of its help and a
# check that it is on the path as a module.
function(write_release_help root dir)
  read_release(${root})
  registry_get(_modules MODULES)
  set(_width 16)  # tessaly_selftest
  foreach(_module IN LISTS _modules)
    string(LENGTH ${_module} _length)
    if(_length GREATER _width)
      set(_width ${_length})
    endif()
  endforeach()
  set(TESSALY_FUNCTIONS "")
  set(TESSALY_FUNCTION_CHECKS "")
  foreach(_module IN LISTS _modules)
    file(STRINGS ${root}/inst/${_module}.m _first REGEX "^%[A-Z_]+  " LIMIT_COUNT 1)
    string(REGEX REPLACE "^%[A-Z_]+  " "" _summary "${_first}")
    string(LENGTH ${_module} _length)
    math(EXPR _pad "${_width} - ${_length}")
    string(REPEAT " " ${_pad} _spaces)
    if(TESSALY_FUNCTIONS)
      string(APPEND TESSALY_FUNCTIONS "\n")
      string(APPEND TESSALY_FUNCTION_CHECKS "\n")
    endif()
    string(APPEND TESSALY_FUNCTIONS "%   ${_module}${_spaces} - ${_summary}")
    string(APPEND TESSALY_FUNCTION_CHECKS "%! assert (exist (\"${_module}\"), 3);")
  endforeach()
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
