# The window backend in a real X server: start, Enter, a few seconds of frames, Esc, exit code 0.
if(TARGET zelvora AND TARGET zv_sdl)
  add_test(NAME window_smoke
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_smoke.sh $<TARGET_FILE:zelvora> ${CMAKE_SOURCE_DIR}/data)
  set_tests_properties(window_smoke PROPERTIES LABELS window TIMEOUT 150)
endif()
