# The Debian package: `cpack -G DEB` in the build folder, after the build.
set(CPACK_PACKAGE_NAME zelta)
set(CPACK_PACKAGE_VENDOR "Zelta")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Zelta developers <developers@zelta.ru>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "test bench, tax inspector wizard and check-base demo for cash registers")
set(CPACK_PACKAGE_DESCRIPTION
  "Three desktop programs for engineers who install, test and inspect cash
registers and fiscal registrars: the KKM driver's test bench (Zelta_T), the
tax inspector's wizard over the FR driver (Nalvis) and the check-base
library's demonstration (Demo). Stand-ins for the drivers and the check-base
library drive an emulated register, so every program can be tried without a
device. Headers, a CMake package and a pkg-config file let driver makers
build plug-ins of their own and test them with the bench.")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zelta.ru/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The suite's own libraries sit in its private folder, not in the linker's path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
# Found by Qt at run time, so invisible to the library scan: the X11 and
# Wayland platform plug-ins, and the Russian texts of Qt's own dialogs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Maintainer scripts: the stand-ins registered machine-wide on install,
# unregistered on removal.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(ZELTA_PACKAGE_PROGRAM_DIR ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR})
set(ZELTA_PACKAGE_STAND_IN_DIR ${CPACK_PACKAGING_INSTALL_PREFIX}/${ZELTA_INSTALL_PRIVATE_LIBDIR})
set(zelta_maintainer_scripts "")
foreach(script postinst prerm postrm)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/${script}.in ${CMAKE_BINARY_DIR}/debian/${script} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  list(APPEND zelta_maintainer_scripts ${CMAKE_BINARY_DIR}/debian/${script})
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${zelta_maintainer_scripts})

include(CPack)
