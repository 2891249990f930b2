# The fuzz targets' sources, listed once: the libFuzzer build (fuzz/CMakeLists.txt) and the
# reliability tests, which replay the corpora and regressions (tests/reliability/tests.cmake),
# both take this list.
set(ZV_FUZZ_TARGET_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/target_machine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data_targets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_targets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/latch_target.cpp
  ${CMAKE_CURRENT_LIST_DIR}/snapshot_target.cpp)
