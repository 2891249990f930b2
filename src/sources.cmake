# The program's sources, one list per library, each file named one by one (a file that is missing
# stops the configuration with its name). The desktop build (src/CMakeLists.txt), the browser
# build (web/CMakeLists.txt) and the fuzzing build (fuzz/, inside the desktop one) all take their
# units from here. A new file is added to the list of the library it belongs to (see HACKING.md).

# The emulated PC (no SDL here).
set(ZV_SOURCES_zv_pc
  pc/clock.cpp
  pc/console.cpp
  pc/dos_files.cpp
  pc/keyboard.cpp
  pc/machine.cpp
  pc/memory.cpp
  pc/mouse_driver.cpp
  pc/ports.cpp
  pc/signals.cpp
  pc/vesa.cpp
  pc/xms_driver.cpp)

# What every front end shares, over the emulated PC.
set(ZV_SOURCES_zv_host
  host/console_font.cpp
  host/data_search.cpp
  host/escape.cpp
  host/frame_pacer.cpp
  host/input_latch.cpp
  host/options.cpp
  host/pcx_snap.cpp
  host/png_write.cpp
  host/present.cpp
  host/present_diff.cpp
  host/present_scale.cpp
  host/recorder.cpp
  host/run.cpp
  host/script.cpp
  host/window_title.cpp)

# Machine services and video: grafik, files, keyb, mouse, xms, buffers.
set(ZV_SOURCES_zv_services
  services/buffers.cpp
  services/files.cpp
  services/grafik.cpp
  services/keyb.cpp
  services/mouse.cpp
  services/xms.cpp)

# Assets: the image archive and the proportional font (images), the catalogue (myobj), the 5x5
# font (fonts).
set(ZV_SOURCES_zv_assets
  assets/fonts.cpp
  assets/images.cpp
  assets/myobj.cpp)

# The courseware: presentation effects and screens (the snapshot writes its PNG through host).
set(ZV_SOURCES_zv_app
  zelvora/app.cpp
  zelvora/buttons.cpp
  zelvora/effects.cpp
  zelvora/formula.cpp
  zelvora/handover.cpp
  zelvora/menu.cpp
  zelvora/pages.cpp
  zelvora/quiz.cpp
  zelvora/random.cpp
  zelvora/simulation.cpp
  zelvora/snapshot.cpp
  zelvora/stars.cpp
  zelvora/store.cpp
  zelvora/text.cpp
  zelvora/texts.cpp
  zelvora/texts_en.cpp
  zelvora/texts_ms.cpp
  zelvora/tutorial.cpp)

# The program's main: start-up, splashes, frame loop and shutdown.
set(ZV_SOURCES_zv_main zelvora/main.cpp)

# The headless backend: scripted input, recorded frames, snapshots.
set(ZV_SOURCES_zv_headless backends/headless/headless.cpp)

# The window (SDL2).
set(ZV_SOURCES_zv_sdl
  backends/window/sdl_input.cpp
  backends/window/sdl_keys.cpp
  backends/window/sdl_window.cpp)

# The desktop executable's entry.
set(ZV_SOURCES_zelvora backends/main.cpp)

# The browser's backend and its entry (web/CMakeLists.txt).
set(ZV_SOURCES_zv_web
  backends/web/web_backend.cpp
  backends/web/web_canvas.cpp
  backends/web/web_input.cpp
  backends/web/web_keys.cpp
  backends/web/web_main.cpp)

# The include directory of each library: its own folder.
set(ZV_INCLUDE_zv_pc pc)
set(ZV_INCLUDE_zv_host host)
set(ZV_INCLUDE_zv_services services)
set(ZV_INCLUDE_zv_assets assets)
set(ZV_INCLUDE_zv_app zelvora)
set(ZV_INCLUDE_zv_headless backends/headless)
set(ZV_INCLUDE_zv_sdl backends/window)
set(ZV_INCLUDE_zv_web backends/web)

# Every build compiles the program with the same warnings.
set(ZV_WARNINGS -Wall -Wextra -Wshadow)

# zv_sources(OUT lib...): the listed sources of the libraries, as full paths.
function(zv_sources out)
  set(paths "")
  foreach(lib ${ARGN})
    foreach(f ${ZV_SOURCES_${lib}})
      list(APPEND paths ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${f})
    endforeach()
  endforeach()
  set(${out} ${paths} PARENT_SCOPE)
endfunction()
