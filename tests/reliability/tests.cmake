# The fuzz targets join the reliability tests, which replay their corpora and regressions.
if(TARGET test_reliability)
  target_sources(test_reliability PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/targets.cpp)
  target_include_directories(test_reliability PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
  target_compile_definitions(test_reliability PRIVATE
    ZV_FUZZ_DATA_DIR="${CMAKE_SOURCE_DIR}/data"
    ZV_FUZZ_DIR="${CMAKE_SOURCE_DIR}/fuzz")
endif()
