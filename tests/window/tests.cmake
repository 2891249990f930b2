# The window backend in a real X server (Xvfb, no window manager): start, Enter, frames, F10,
# Esc, and the recording replayed headless (window_smoke); quick taps and clicks taking effect
# (window_taps); full screen without a window manager, Alt+Enter and resizing (window_sizes);
# F10's PNG copies, one per press, after a start without Enter (window_png); the picture brought
# back whole when the window is hidden and shown again (window_expose); the title in UTF-8 and in
# Latin-1, as window managers read it (window_title); a display that does not answer and a start
# without data files (window_failure); nothing held down after the window is hidden or loses the
# keyboard mid-press (window_focus); the digits typed under AZERTY and German layouts
# (window_layout); a hidden window not drawn into, its picture back whole, its CPU beside a shown
# one's reported (window_hidden).
if(TARGET zelvora AND TARGET zv_sdl)
  foreach(t window_smoke window_taps window_sizes window_png window_expose window_title
      window_focus window_layout window_hidden)
    add_test(NAME ${t}
      COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/${t}.sh $<TARGET_FILE:zelvora> ${CMAKE_SOURCE_DIR}/data)
    set_tests_properties(${t} PROPERTIES LABELS window TIMEOUT 150)
  endforeach()
  add_test(NAME window_failure
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window_failure.sh $<TARGET_FILE:zelvora>)
  set_tests_properties(window_failure PROPERTIES LABELS window TIMEOUT 60)
endif()
