# The screenshots in docs/screenshots/ are what the program shows: the tour of
# tools/screenshots.sh replayed by the built program, compared picture by picture (regenerate
# them with tools/screenshots.sh after a change that shows).
if(TARGET zelvora)
  add_test(NAME screenshots_current
    COMMAND sh ${CMAKE_SOURCE_DIR}/tools/screenshots.sh --exe $<TARGET_FILE:zelvora> --check)
  set_tests_properties(screenshots_current PROPERTIES LABELS data TIMEOUT 300)
endif()

# tools/run.sh starts the program in the user's folder with the checkout's data by path;
# it and tools/screenshots.sh build in build-run/, never in HACKING's build/.
add_test(NAME run_sh_starts_in_the_users_folder
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/package/run_sh_test.sh)
set_tests_properties(run_sh_starts_in_the_users_folder PROPERTIES LABELS package TIMEOUT 60)

# An installation under a prefix given only at install time runs from another folder.
if(TARGET zelvora)
  add_test(NAME install_prefix_runs
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/package/prefix_test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(install_prefix_runs PROPERTIES LABELS package TIMEOUT 120)
endif()

# The README's copy of --help, the manual page's options, limits, defaults and exit statuses,
# and the files the documents name follow the program and the checkout.
if(TARGET zelvora)
  add_test(NAME docs_follow_the_options
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/package/docs_test.sh $<TARGET_FILE:zelvora>)
  set_tests_properties(docs_follow_the_options PROPERTIES LABELS package TIMEOUT 60)
endif()

# README's "From source" on a machine without GoogleTest: the program builds, the tests are left
# out with a warning that names what to install.
add_test(NAME configure_without_googletest
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/no_googletest_test.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(configure_without_googletest PROPERTIES LABELS package TIMEOUT 120)
