# How one set of module sources becomes both a host module (.mex) and a
# library bound to the stand-in host for the unit tests.

set(HOST_SEAM_DIR ${CMAKE_SOURCE_DIR}/host)
set(MEX_OUTPUT_DIR ${CMAKE_BINARY_DIR}/mex)

if(WITH_OCTAVE)
  find_program(MKOCTFILE mkoctfile)
  find_program(OCTAVE_CLI octave-cli)
  if(NOT MKOCTFILE OR NOT OCTAVE_CLI)
    message(FATAL_ERROR
      "Octave's mkoctfile and octave-cli were not found. Install them "
      "(apt-get install -y octave liboctave-dev) or configure with -DWITH_OCTAVE=OFF.")
  endif()
  execute_process(COMMAND ${MKOCTFILE} -p INCFLAGS
                  OUTPUT_VARIABLE _octave_incflags OUTPUT_STRIP_TRAILING_WHITESPACE)
  separate_arguments(_octave_incflags UNIX_COMMAND "${_octave_incflags}")
  set(OCTAVE_INCLUDE_DIRS "")
  foreach(_flag IN LISTS _octave_incflags)
    if(_flag MATCHES "^-I(.+)")
      list(APPEND OCTAVE_INCLUDE_DIRS "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endif()

# The sources of one module, compiled against the stand-in host.
function(add_standin_module target)
  add_library(${target} STATIC ${ARGN})
  target_include_directories(${target} PUBLIC ${HOST_SEAM_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${target} PUBLIC MEXAPI_STANDIN)
  target_compile_options(${target} PRIVATE -O3)
  target_link_libraries(${target} PUBLIC standin_host)
endfunction()

# The same sources as a module the host loads: NAME.mex in build/mex, beside
# its help file, exporting only mexFunction. mx*/mex* resolve from the host.
# An empty helpfile copies none.
function(add_host_module name helpfile)
  if(NOT WITH_OCTAVE)
    return()
  endif()
  add_library(${name} MODULE ${ARGN})
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".mex"
    LIBRARY_OUTPUT_DIRECTORY ${MEX_OUTPUT_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${name} PRIVATE ${HOST_SEAM_DIR} ${CMAKE_CURRENT_SOURCE_DIR} ${OCTAVE_INCLUDE_DIRS})
  target_compile_options(${name} PRIVATE -O3)
  target_link_options(${name} PRIVATE
    -Wl,-Bsymbolic -Wl,--version-script=${HOST_SEAM_DIR}/exports.map)
  if(helpfile)
    # Copied at configure time, and again whenever the help file changes.
    get_filename_component(_help_name ${helpfile} NAME)
    configure_file(${helpfile} ${MEX_OUTPUT_DIR}/${_help_name} COPYONLY)
  endif()
endfunction()
