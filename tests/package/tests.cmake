# The screenshots in docs/screenshots/ are what the program shows: the tour of
# tools/screenshots.sh replayed by the built program, compared picture by picture (regenerate
# them with tools/screenshots.sh after a change that shows).
if(TARGET zelvora)
  add_test(NAME screenshots_current
    COMMAND sh ${CMAKE_SOURCE_DIR}/tools/screenshots.sh --exe $<TARGET_FILE:zelvora> --check)
  set_tests_properties(screenshots_current PROPERTIES LABELS data TIMEOUT 300)
endif()
