# The fuzz targets join the reliability tests, which replay their corpora and regressions.
if(TARGET test_reliability)
  include(${CMAKE_SOURCE_DIR}/fuzz/sources.cmake)
  target_sources(test_reliability PRIVATE ${ZV_FUZZ_TARGET_SOURCES})
  target_include_directories(test_reliability PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
  target_compile_definitions(test_reliability PRIVATE
    ZV_FUZZ_DATA_DIR="${CMAKE_SOURCE_DIR}/data"
    ZV_FUZZ_DIR="${CMAKE_SOURCE_DIR}/fuzz")
endif()

# The soak run: a program of its own, labelled so that it can be run (or left out) alone.
if(TARGET zelvora)
  add_executable(test_soak ${CMAKE_CURRENT_LIST_DIR}/soak/soak_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/harness.cpp)
  target_include_directories(test_soak PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(test_soak PRIVATE zv_test_support GTest::gtest_main)
  # Three runs side by side, each a test of its own, then the comparison of what they left
  # (soak_test.cpp); ctest runs the runs first (a fixture), also when only the comparison is asked.
  # Each passes only when GoogleTest says its one test passed: a filter that matched no test
  # (a renamed test) would otherwise pass having run nothing.
  foreach(run first second stop20000)
    add_test(NAME Soak/SoakRuns.SeededLearner200000Frames/${run}
      COMMAND test_soak --gtest_filter=Soak/SoakRuns.SeededLearner200000Frames/${run}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(Soak/SoakRuns.SeededLearner200000Frames/${run} PROPERTIES
      LABELS soak TIMEOUT 1800 FIXTURES_SETUP soak_runs
      PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test\\.")
  endforeach()
  add_test(NAME Soak.SameFinalFrameAndFlatMemory
    COMMAND test_soak --gtest_filter=Soak.SameFinalFrameAndFlatMemory
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(Soak.SameFinalFrameAndFlatMemory PROPERTIES
    LABELS soak TIMEOUT 60 FIXTURES_REQUIRED soak_runs
    PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test\\.")
endif()

# No allocation per frame: a program of its own, since it replaces malloc and operator new with
# counting ones.
if(TARGET zelvora)
  add_executable(test_alloc ${CMAKE_CURRENT_LIST_DIR}/alloc/alloc_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/harness.cpp)
  target_include_directories(test_alloc PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(test_alloc PRIVATE zv_test_support GTest::gtest_main)
  gtest_discover_tests(test_alloc WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS alloc DISCOVERY_TIMEOUT 60)
endif()

# The ways out of the real window under Xvfb (label window, with the other window tests).
find_package(X11 QUIET)
if(TARGET zelvora AND TARGET zv_sdl AND X11_FOUND)
  add_executable(wm_close ${CMAKE_CURRENT_LIST_DIR}/window/wm_close.cpp)
  target_link_libraries(wm_close PRIVATE X11::X11)
  # One test per case (each with its own Xvfb), so that they run side by side.
  set(ways_out_cases failed-start record-hup record-refused record-full-disk
    record-in-dialog record-in-snapshot record-in-entry)
  foreach(when prompt splash loop)
    foreach(how close INT TERM HUP)
      list(APPEND ways_out_cases ${how}-at-${when})
    endforeach()
  endforeach()
  foreach(c ${ways_out_cases})
    add_test(NAME window_ways_out.${c}
      COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window/ways_out.sh $<TARGET_FILE:zelvora>
        ${CMAKE_SOURCE_DIR}/data $<TARGET_FILE:wm_close> ${c})
    set_tests_properties(window_ways_out.${c} PROPERTIES LABELS "window;reliability" TIMEOUT 150)
  endforeach()
endif()
