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
