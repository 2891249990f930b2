# The class server (tools/web_serve.py) on a small folder of each case's own: crafted paths,
# links out of the folder, many and silent clients, the answers that keep a browser's copy
# current, and its start-up. Debian's python3 alone; the browser suite of this folder runs
# through tools/web.sh test (node's test runner), not here.
foreach(zv_serve_case Paths Answers Clients Startup)
  add_test(NAME web_serve.${zv_serve_case}
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/serve_test.py -v ${zv_serve_case})
  set_tests_properties(web_serve.${zv_serve_case} PROPERTIES LABELS serve TIMEOUT 300)
endforeach()
