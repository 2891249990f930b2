# The window's key map lives in the SDL backend library.
if(TARGET zv_sdl AND TARGET test_platform)
  target_link_libraries(test_platform PRIVATE zv_sdl)
  target_compile_definitions(test_platform PRIVATE ZV_WITH_SDL=1)
endif()
# --version is checked against the project's own version.
if(TARGET test_platform)
  target_compile_definitions(test_platform PRIVATE ZV_PROJECT_VERSION="${PROJECT_VERSION}")
endif()
# The data search is checked against the configured install folder.
if(TARGET test_platform)
  target_compile_definitions(test_platform PRIVATE
    ZV_INSTALLED_DATA_DIR="${ZV_INSTALLED_DATA_DIR}")
endif()
# Every source of the program is listed in src/CMakeLists.txt, and a missing one stops the
# configuration.
add_test(NAME build_lists_every_source
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/build_lists_test.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(build_lists_every_source PROPERTIES LABELS platform TIMEOUT 120)
