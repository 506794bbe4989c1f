# Run by ctest: every kernel source of Orrimund (enumerate/, probabilities/,
# ranks/, rows/, design/) must preprocess with no host at
# all, neither a host's mex.h nor the stand-in on the include path. A kernel
# that reaches the host's seam header, directly or through any other header,
# fails here with the compiler's chain of includes. Kernels take plain
# views; only the gateways and the driver see the host.
file(GLOB sources ${MODULE_DIR}/enumerate/*.cpp ${MODULE_DIR}/probabilities/*.cpp
                  ${MODULE_DIR}/ranks/*.cpp ${MODULE_DIR}/rows/*.cpp ${MODULE_DIR}/design/*.cpp)
foreach(source IN LISTS sources)
  execute_process(COMMAND ${COMPILER} -std=c++17 -M -I${CORE_DIR} -I${MODULE_DIR} ${source}
                  OUTPUT_VARIABLE headers ERROR_VARIABLE failure RESULT_VARIABLE failed)
  if(failed OR headers MATCHES "/standin/|[/ ]mex(_api)?\\.h")  # not the C library's bits/timex.h
    message(FATAL_ERROR "${source} needs the host: kernels never see it.\n${failure}")
  endif()
endforeach()
list(LENGTH sources count)
message(STATUS "${count} kernel sources, none needing the host")
