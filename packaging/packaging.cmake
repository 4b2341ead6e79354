# Installing the programs with their manual pages, and the Debian package built from the same
# install rules by CPack (`cmake --build --preset default --target package`).
include(GNUInstallDirs)

# The release every program prints with --version; the pages and the package carry it too.
file(STRINGS ${CMAKE_SOURCE_DIR}/platform/version.h VH_RELEASE_LINE
     REGEX "kVersion = \"[^\"]+\"")
string(REGEX REPLACE ".*kVersion = \"([^\"]+)\".*" "\\1" VH_RELEASE "${VH_RELEASE_LINE}")
if(NOT VH_RELEASE)
  message(FATAL_ERROR "no release found in platform/version.h")
endif()

# Debian's DNS lookup tool already owns /usr/bin/host and host(1), so the terminal program is
# installed under a name of its own; in the build tree it stays build/bin/host.
set(VH_HOST_NAME "varnhold-host" CACHE STRING "installed name of the terminal program")

add_subdirectory(${CMAKE_SOURCE_DIR}/man ${CMAKE_BINARY_DIR}/man)

install(PROGRAMS $<TARGET_FILE:host> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${VH_HOST_NAME})
# A renamed program is not a target's install, so --strip (and the package) would miss it.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\"
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${VH_HOST_NAME}\"
      RESULT_VARIABLE stripped)
    if(NOT stripped EQUAL 0)
      message(FATAL_ERROR \"cannot strip ${VH_HOST_NAME}\")
    endif()
  endif()")
install(TARGETS rigprep tncsim cfgtool varnhold-history RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VH_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Debian wants the copyright notice and a compressed changelog beside every package's files.
set(VH_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${VH_CHANGELOG_GZ}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND ${VH_GZIP} -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog > ${VH_CHANGELOG_GZ}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(package_docs ALL DEPENDS ${VH_CHANGELOG_GZ})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${VH_CHANGELOG_GZ}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnhold)
set(CPACK_PACKAGE_VERSION ${VH_RELEASE})
set(VH_PACKAGE_MAINTAINER "Varnhold developers <varnhold@example.org>"
    CACHE STRING "the Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${VH_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen terminal for a multi-mode TNC in host mode")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped, as Debian ships binaries; the debug information stays in the build tree.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library dependencies (libc, libstdc++, ncurses, SQLite) as dpkg-shlibdeps reads them off the
# binaries, so they match the machine the package was built on.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The long description: CPack indents it and writes the empty line as " ." itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "varnhold-host drives a radio amateur's terminal node controller over a serial
port in its host mode: several packet connections at once, each on its own
channel with a scrollback buffer, monitored traffic, the HF modes of the
second port, captures, printing, text uploads and binary file transfers.

The package also holds rigprep, the set-up program that writes the
configuration, cfgtool, which shows and edits it from the shell, tncsim,
a simulated TNC on a pseudo-terminal for trying the program without a radio,
and varnhold-history, which searches, exports and prunes the station history
from the shell.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
