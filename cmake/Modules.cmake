# How one set of module sources becomes both a host module (.mex) and a
# library bound to the stand-in host for the unit tests.

set(HOST_SEAM_DIR ${CMAKE_SOURCE_DIR}/host)
set(CORE_DIR ${CMAKE_SOURCE_DIR}/core)
set(MEX_OUTPUT_DIR ${CMAKE_BINARY_DIR}/mex)
set(MODULE_INSTALL_DIR tessaly CACHE STRING "Folder under the install prefix for the modules and their help")

# The flags of every build of the module sources, from the one list that the
# package's Makefile and tessaly_build.m read too.
file(STRINGS ${HOST_SEAM_DIR}/compile_flags.txt _flag_line REGEX "^(msvc|gnu):")
if(MSVC)
  list(FILTER _flag_line INCLUDE REGEX "^msvc:")
else()
  list(FILTER _flag_line INCLUDE REGEX "^gnu:")
endif()
string(REGEX REPLACE "^[a-z]+: *" "" _flag_line "${_flag_line}")
separate_arguments(MODULE_FLAGS UNIX_COMMAND "${_flag_line}")
if(TESSALY_PORTABLE)
  list(APPEND MODULE_FLAGS -DTESSALY_PORTABLE)
endif()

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

# Only mexFunction leaves a module, in each linker's own terms; on Windows
# MEX_GATEWAY's dllexport is the whole list.
function(restrict_exports target)
  if(APPLE)
    target_link_options(${target} PRIVATE -Wl,-exported_symbol,_mexFunction -Wl,-undefined,dynamic_lookup)
  elseif(NOT WIN32)
    target_link_options(${target} PRIVATE -Wl,-Bsymbolic -Wl,--version-script=${HOST_SEAM_DIR}/exports.map)
  endif()
endfunction()

# The sources of one module, compiled against the stand-in host, which brings
# the seam's folders and MEXAPI_STANDIN.
function(add_standin_module target)
  add_library(${target} STATIC ${ARGN})
  target_compile_options(${target} PRIVATE ${MODULE_FLAGS})
  target_link_libraries(${target} PUBLIC standin_host)
endfunction()

# The same sources as a module the host loads: NAME.mex in build/mex, beside
# its help file, exporting only mexFunction. mx*/mex* resolve from the host.
# A module with a help file is installed with it; an empty helpfile copies
# and installs neither.
function(add_host_module name helpfile)
  if(NOT WITH_OCTAVE)
    return()
  endif()
  add_library(${name} MODULE ${ARGN})
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".mex"
    LIBRARY_OUTPUT_DIRECTORY ${MEX_OUTPUT_DIR})
  target_include_directories(${name} PRIVATE ${HOST_SEAM_DIR} ${CORE_DIR} ${OCTAVE_INCLUDE_DIRS})
  target_compile_options(${name} PRIVATE ${MODULE_FLAGS})
  restrict_exports(${name})
  if(helpfile)
    # Copied at configure time, and again whenever the help file changes.
    get_filename_component(_help_name ${helpfile} NAME)
    configure_file(${helpfile} ${MEX_OUTPUT_DIR}/${_help_name} COPYONLY)
    install(TARGETS ${name} LIBRARY DESTINATION ${MODULE_INSTALL_DIR})
    install(FILES ${helpfile} DESTINATION ${MODULE_INSTALL_DIR})
  endif()
endfunction()
