# make package: the Octave package as BUILD/tessaly-VERSION.tar.gz, in pkg's
# layout: DESCRIPTION, COPYING, INDEX, NEWS, post_install.m; inst/ with the
# package help (Contents.m, tessaly.m); src/ with the module sources, their
# Makefile and, in src/help, the modules' help files, which post_install.m
# puts beside the built modules.
#   cmake [-DBUILD=dir] -P package/make_package.cmake
get_filename_component(root ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
include(${root}/cmake/Release.cmake)
if(NOT BUILD)
  set(BUILD build)
endif()
get_filename_component(BUILD ${BUILD} ABSOLUTE)
read_release(${root})
set(name tessaly-${TESSALY_VERSION})
set(stage ${BUILD}/package/${name})
file(REMOVE_RECURSE ${stage})

configure_file(${root}/package/DESCRIPTION.in ${stage}/DESCRIPTION @ONLY)
configure_file(${root}/LICENSE ${stage}/COPYING COPYONLY)
foreach(_file INDEX post_install.m)
  configure_file(${root}/package/${_file} ${stage}/${_file} COPYONLY)
endforeach()
configure_file(${root}/NEWS ${stage}/NEWS COPYONLY)
write_release_help(${root} ${stage}/inst)

configure_file(${root}/package/Makefile ${stage}/src/Makefile COPYONLY)
foreach(_dir host subsets grid_likelihood)
  file(GLOB _sources ${root}/${_dir}/*.cpp ${root}/${_dir}/*.h)
  file(COPY ${_sources} DESTINATION ${stage}/src/${_dir})
endforeach()
file(COPY ${root}/host/exports.map ${root}/host/compile_flags.txt DESTINATION ${stage}/src/host)
file(COPY ${root}/mfiles/Orrimund.m ${root}/mfiles/Calvetta.m DESTINATION ${stage}/src/help)

# Entries in a fixed order, dated by the release.
file(GLOB_RECURSE _entries RELATIVE ${BUILD}/package ${stage}/*)
list(SORT _entries)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf ${BUILD}/${name}.tar.gz --mtime=${TESSALY_DATE}
                        ${_entries}
                WORKING_DIRECTORY ${BUILD}/package RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "tar failed: ${_status}")
endif()
message(STATUS "Wrote ${BUILD}/${name}.tar.gz")
