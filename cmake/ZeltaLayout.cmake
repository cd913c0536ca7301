# Where an installation puts things, relative to its prefix. Included before
# the parts of the suite, which need some of it at build time (the program's
# way to its data folder).
include(GNUInstallDirs)

# Debian's multiarch folder under any prefix (GNUInstallDirs gives it only
# for /usr): lib/x86_64-linux-gnu on a PC.
set(ZELTA_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR})
if(CMAKE_INSTALL_LIBDIR STREQUAL "lib" AND CMAKE_LIBRARY_ARCHITECTURE)
  set(ZELTA_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE})
endif()
# Libraries and stand-in servers are private to the suite: one folder of
# their own, so that the registration dialogs open where the files are.
set(ZELTA_INSTALL_PRIVATE_LIBDIR ${ZELTA_INSTALL_LIBDIR}/zelta)
set(ZELTA_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/zelta)
set(ZELTA_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/zelta)
set(ZELTA_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/zelta)
set(ZELTA_INSTALL_CMAKEDIR ${ZELTA_INSTALL_LIBDIR}/cmake/ZeltaAutomation)
set(ZELTA_INSTALL_PKGCONFIGDIR ${ZELTA_INSTALL_LIBDIR}/pkgconfig)

# Paths from the programs' folder, the same under any prefix.
file(RELATIVE_PATH ZELTA_DATA_DIR_FROM_PROGRAM /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${ZELTA_INSTALL_DATADIR})
file(RELATIVE_PATH ZELTA_LIBDIR_FROM_PROGRAM /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${ZELTA_INSTALL_PRIVATE_LIBDIR})
