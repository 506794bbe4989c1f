# Calvetta once more, compiled with contraction into fused multiply-add (on
# x86-64 with FMA enabled, which aarch64 has anyway), linked to the
# contraction test: it must find P off the model, proving that the
# differential tests would catch a build that fuses. The model, the test and
# the stand-in host keep their own flags.
if(TARGET calvetta_standin AND NOT MSVC)
  module_files(_calvetta_sources Calvetta)
  add_library(calvetta_fused STATIC ${_calvetta_sources})
  target_include_directories(calvetta_fused PRIVATE ${CMAKE_SOURCE_DIR}/calvetta ${CORE_DIR})
  target_link_libraries(calvetta_fused PUBLIC standin_host)
  set(_fuse -ffp-contract=fast)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    list(APPEND _fuse -mfma)
  endif()
  target_compile_options(calvetta_fused PRIVATE ${MODULE_FLAGS} ${_fuse})

  add_executable(calvetta_fused_unit ${CMAKE_CURRENT_SOURCE_DIR}/unit/calvetta_contraction_test.cpp)
  target_compile_definitions(calvetta_fused_unit PRIVATE CALVETTA_FUSED)
  target_link_libraries(calvetta_fused_unit PRIVATE calvetta_fused test_models GTest::gtest_main)
  if(NOT CMAKE_CROSSCOMPILING)
    gtest_discover_tests(calvetta_fused_unit DISCOVERY_TIMEOUT 60)
  endif()
endif()
