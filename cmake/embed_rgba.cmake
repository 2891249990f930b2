# Writes a C++ header holding an RGBA picture (rows from the top, 8 bits a channel) from its raw
# file, at build time:
#   cmake -DINPUT=FILE -DOUTPUT=HEADER -DNAME=N -DWIDTH=W -DHEIGHT=H -P embed_rgba.cmake
# gives N_width, N_height and N_rgba[W * H * 4] in namespace zv::pc. A file of another size stops
# the build.
get_filename_component(input_name "${INPUT}" NAME)
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
math(EXPR want "${WIDTH} * ${HEIGHT} * 4")
if(NOT size EQUAL want)
  message(FATAL_ERROR "${INPUT}: ${size} bytes, not the ${want} of a ${WIDTH}x${HEIGHT} RGBA picture")
endif()
# 0xHH, sixteen bytes (four pixels) a line.
string(REGEX REPLACE "(................................)" "\\1;" lines "${hex}")
set(body "")
foreach(line ${lines})
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " line "${line}")
  string(STRIP "${line}" line)
  string(APPEND body "    ${line}\n")
endforeach()
file(WRITE "${OUTPUT}.tmp"
  "// Generated at build time from ${input_name} (cmake/embed_rgba.cmake); do not edit.\n"
  "#pragma once\n\n#include <cstdint>\n\nnamespace zv::pc {\n\n"
  "inline constexpr int ${NAME}_width = ${WIDTH};\n"
  "inline constexpr int ${NAME}_height = ${HEIGHT};\n"
  "inline constexpr uint8_t ${NAME}_rgba[${WIDTH} * ${HEIGHT} * 4] = {\n${body}};\n\n"
  "} // namespace zv::pc\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
