# Run by ctest: fails where a kernel source of Orrimund (enumerate/,
# probabilities/, design/, count_subsets.cpp) reaches mex_api.h, directly or through
# any header, by the compiler's own list of the files it reads. Kernels
# take plain views; only the gateway and the driver see the host.
file(GLOB sources ${MODULE_DIR}/enumerate/*.cpp ${MODULE_DIR}/probabilities/*.cpp ${MODULE_DIR}/design/*.cpp ${MODULE_DIR}/count_subsets.cpp)
foreach(source IN LISTS sources)
  execute_process(COMMAND ${COMPILER} -std=c++17 -MM -DMEXAPI_STANDIN -I${HOST_DIR} -I${HOST_DIR}/standin
                          -I${MODULE_DIR} ${source}
                  OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Cannot list the headers of ${source}.")
  endif()
  if(headers MATCHES "mex_api\\.h")
    message(FATAL_ERROR "${source} reaches mex_api.h: kernels never see the host.")
  endif()
endforeach()
list(LENGTH sources count)
message(STATUS "${count} kernel sources, none reaching mex_api.h")
