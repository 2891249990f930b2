# What `cmake --install` puts where (GNU layout under CMAKE_INSTALL_PREFIX), and the Debian
# package CPack makes of it. The executable's own rule is with its target in src/.
#
#   bin/zelvora                                   the program
#   share/zelvora/{data.vo,fonts.dat,sphere.dat}  its data (found as ../share/zelvora from bin/)
#   share/zelvora/en/data.vo                      the English edition's pictures (--lang en)
#   share/applications/zelvora.desktop            the menu entry (Education;Science;)
#   share/icons/hicolor/NxN/apps/zelvora.png      the icon, 16 to 256
#   share/man/man6/zelvora.6                      the manual page (section 6: games and demos,
#                                                 where Debian files educational programs too)
#   share/doc/zelvora/                            copyright (the project's licence and the
#                                                 console font's), LICENSE, the font's OFL text,
#                                                 README.md, CHANGELOG.md, and the teacher's
#                                                 guides in docs/ (where the README links them)

include(GNUInstallDirs)

# Folders 0755, whatever the umask of whoever builds or installs: a folder the package makes
# writable by everyone would let any local user replace data.vo for every learner. (Files get
# 0644 and the program 0755 from install() itself, which sets them explicitly.) The same for
# the folders CPack makes in its staging tree, which go into the package as they are.
set(ZV_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${ZV_DIRECTORY_PERMISSIONS})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${ZV_DIRECTORY_PERMISSIONS})

install(FILES data/data.vo data/fonts.dat data/sphere.dat
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zelvora)
# The English edition's own data files (--lang en looks in en/ first, then beside it).
install(FILES data/en/data.vo DESTINATION ${CMAKE_INSTALL_DATADIR}/zelvora/en)

install(FILES dist/zelvora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 64 128 256)
  install(FILES dist/icons/hicolor/${size}x${size}/apps/zelvora.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Debian compresses manual pages (gzip -9n: no name or time stamp, so the package is the same
# from one build to the next); elsewhere the page goes in as it is.
# The same for the package's change log (dist/changelog, in Debian's format), which Debian keeps
# as changelog.gz beside the copyright file. Both are compressed by the install itself, so that
# `cmake --install` works after any build, also one of the program alone (tools/run.sh builds
# only --target zelvora).
find_program(ZV_GZIP gzip)
if(ZV_GZIP)
  foreach(pair "dist/zelvora.6|zelvora.6.gz|${CMAKE_INSTALL_MANDIR}/man6"
               "dist/changelog|changelog.gz|${CMAKE_INSTALL_DOCDIR}")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 from)
    list(GET pair 1 name)
    list(GET pair 2 dest)
    if(NOT IS_ABSOLUTE "${dest}")
      set(dest "\${CMAKE_INSTALL_PREFIX}/${dest}")
    endif()
    install(CODE "
      execute_process(COMMAND \"${ZV_GZIP}\" -9nc \"${CMAKE_SOURCE_DIR}/${from}\"
                      OUTPUT_FILE \"${CMAKE_BINARY_DIR}/${name}\" RESULT_VARIABLE zv_rc)
      if(NOT zv_rc EQUAL 0)
        message(FATAL_ERROR \"gzip could not compress ${from}\")
      endif()
      file(INSTALL DESTINATION \"${dest}\" TYPE FILE
           FILES \"${CMAKE_BINARY_DIR}/${name}\")")
  endforeach()
else()
  install(FILES dist/zelvora.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()

install(FILES dist/copyright LICENSE src/host/console_font_OFL.txt README.md CHANGELOG.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/teachers.md docs/teachers.ms.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# --- the Debian package: tools/package.sh runs `cpack -G DEB` in a Release build -------------
set(CPACK_PACKAGE_NAME zelvora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "zelvora developers")
# (a placeholder address in a domain reserved for examples: the project has no mail address)
set(CPACK_PACKAGE_CONTACT "zelvora developers <zelvora@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "school physics courseware on gravitation, in Malay or English")
# (lines of at most 80 characters: the package's description is shown as it is written)
set(CPACK_PACKAGE_DESCRIPTION
  "A one-chapter physics courseware for secondary school learners: a nine-page
animated tutorial on gravitation, a particle simulation under a gravity the
learner types in, a five-question quiz and a formula sheet, in Malay (with an
English edition, --lang en), drawn as on a 640x400 PC screen of the DOS era.
It runs in a window (SDL2) or headless from an input script. The teacher's
guides, in English and Malay, are in /usr/share/doc/zelvora/docs/.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  # The program looks for its data in the data folder of CMAKE_INSTALL_PREFIX first; a package
  # built from another prefix relies on the ../share/zelvora fallback alone.
  message(STATUS "zelvora: CMAKE_INSTALL_PREFIX is ${CMAKE_INSTALL_PREFIX}; for a Debian "
                 "package configure with -DCMAKE_INSTALL_PREFIX=/usr (tools/package.sh does)")
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # zelvora_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zelvora.invalid/")
# dpkg-shlibdeps names the libraries the executable links (SDL2, the C++ run-time) as the
# package's dependencies, with the versions this build needs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_GENERATOR DEB)
include(CPack)
