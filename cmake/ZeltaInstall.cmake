# `cmake --install`: programs in bin, the suite's libraries and stand-in
# servers in a private folder under lib, data, menu entries, icons and
# documentation under share, the object model's headers and package files
# for driver makers; then the Debian package (`cpack -G DEB`).
include(CMakePackageConfigHelpers)

# An installed program finds the suite's libraries through its run path,
# without LD_LIBRARY_PATH; libraries and servers find each other beside them.
set(zelta_programs Zelta_T Nalvis Demo automation-register trace-replay)
set(zelta_libraries platform_automation vermo100 Zelta1C mirel)
set(zelta_servers ZeltaLS)

foreach(program IN LISTS zelta_programs)
  if(TARGET ${program})
    set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/${ZELTA_LIBDIR_FROM_PROGRAM}")
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
foreach(library IN LISTS zelta_libraries zelta_servers)
  if(TARGET ${library})
    set_target_properties(${library} PROPERTIES INSTALL_RPATH "$ORIGIN")
  endif()
endforeach()
foreach(library vermo100 Zelta1C mirel)
  if(TARGET ${library})
    install(TARGETS ${library} LIBRARY DESTINATION ${ZELTA_INSTALL_PRIVATE_LIBDIR})
  endif()
endforeach()
if(TARGET ZeltaLS)
  install(TARGETS ZeltaLS RUNTIME DESTINATION ${ZELTA_INSTALL_PRIVATE_LIBDIR})
endif()
if(TARGET vermo100)
  install(FILES ${PROJECT_SOURCE_DIR}/devices/vermo100/vermo100.h DESTINATION ${ZELTA_INSTALL_INCLUDEDIR})
endif()

# The object model for driver plug-ins built outside this tree:
# find_package(ZeltaAutomation) gives ZeltaAutomation::Automation, and
# pkg-config knows it as zelta-automation.
set_target_properties(platform_automation PROPERTIES EXPORT_NAME Automation)
install(TARGETS platform_automation EXPORT ZeltaAutomationTargets
  LIBRARY DESTINATION ${ZELTA_INSTALL_PRIVATE_LIBDIR}
  INCLUDES DESTINATION ${ZELTA_INSTALL_INCLUDEDIR})
install(FILES
  ${PROJECT_SOURCE_DIR}/platform/automation/AutomationExport.h
  ${PROJECT_SOURCE_DIR}/platform/automation/AutomationObject.h
  ${PROJECT_SOURCE_DIR}/platform/automation/AutomationPlugin.h
  ${PROJECT_SOURCE_DIR}/platform/automation/ClassRegistry.h
  ${PROJECT_SOURCE_DIR}/platform/automation/DispatchObject.h
  ${PROJECT_SOURCE_DIR}/platform/automation/ObjectFactory.h
  ${PROJECT_SOURCE_DIR}/platform/automation/Variant.h
  DESTINATION ${ZELTA_INSTALL_INCLUDEDIR}/automation)
install(EXPORT ZeltaAutomationTargets NAMESPACE ZeltaAutomation:: DESTINATION ${ZELTA_INSTALL_CMAKEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ZeltaAutomationConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/ZeltaAutomationConfig.cmake
  INSTALL_DESTINATION ${ZELTA_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/ZeltaAutomationConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/ZeltaAutomationConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/ZeltaAutomationConfigVersion.cmake
  DESTINATION ${ZELTA_INSTALL_CMAKEDIR})
# The .pc file finds its prefix from its own place, so any prefix works.
file(RELATIVE_PATH ZELTA_PREFIX_FROM_PKGCONFIG /prefix/${ZELTA_INSTALL_PKGCONFIGDIR} /prefix)
configure_file(${PROJECT_SOURCE_DIR}/packaging/zelta-automation.pc.in
  ${CMAKE_CURRENT_BINARY_DIR}/zelta-automation.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/zelta-automation.pc DESTINATION ${ZELTA_INSTALL_PKGCONFIGDIR})

# Default settings files, read by the programs from the data folder.
install(FILES ${PROJECT_SOURCE_DIR}/test_bench/Zelta_T.ini ${PROJECT_SOURCE_DIR}/tax_inspector/Nalvis.ini
  DESTINATION ${ZELTA_INSTALL_DATADIR})

# Menu entries, icons and AppStream metadata, one set per program.
set(zelta_applications ru.zelta.TestBench ru.zelta.Nalvis ru.zelta.Demo)
set(zelta_icon_sizes 16 24 32 48 64 128 256)
find_program(ZELTA_RSVG_CONVERT rsvg-convert)
set(zelta_icon_files "")
foreach(application IN LISTS zelta_applications)
  set(svg ${PROJECT_SOURCE_DIR}/packaging/icons/${application}.svg)
  install(FILES ${svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  if(ZELTA_RSVG_CONVERT)
    foreach(size IN LISTS zelta_icon_sizes)
      set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}/${application}.png)
      add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}
        COMMAND ${ZELTA_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg}
        DEPENDS ${svg} VERBATIM)
      list(APPEND zelta_icon_files ${png})
      install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/packaging/${application}.metainfo.xml
    ${CMAKE_CURRENT_BINARY_DIR}/metainfo/${application}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/metainfo/${application}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endforeach()
if(ZELTA_RSVG_CONVERT)
  add_custom_target(zelta_icons ALL DEPENDS ${zelta_icon_files})
else()
  message(WARNING "rsvg-convert (Debian librsvg2-bin) not found: only the SVG icons will be installed.")
endif()

# The menu entries name absolute paths, known only at install time: the
# prefix may be given then (cmake --install --prefix, or CPack's /usr).
# The bench starts in the stand-ins' folder, so that its first-use
# registration dialogs open where the driver and its server are.
install(CODE "
  foreach(application ${zelta_applications})
    set(ZELTA_PROGRAM_DIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    set(ZELTA_STAND_IN_DIR \"\${CMAKE_INSTALL_PREFIX}/${ZELTA_INSTALL_PRIVATE_LIBDIR}\")
    configure_file(${PROJECT_SOURCE_DIR}/packaging/\${application}.desktop.in
      ${CMAKE_CURRENT_BINARY_DIR}/applications/\${application}.desktop @ONLY)
  endforeach()
")
foreach(application IN LISTS zelta_applications)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/applications/${application}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endforeach()

# Documentation.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${ZELTA_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${ZELTA_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/devices/kkm_driver/README.md
  DESTINATION ${ZELTA_INSTALL_DOCDIR} RENAME kkm-driver.md)
install(FILES ${PROJECT_SOURCE_DIR}/devices/fr_driver/README.md
  DESTINATION ${ZELTA_INSTALL_DOCDIR} RENAME fr-driver.md)
install(FILES ${PROJECT_SOURCE_DIR}/devices/vermo100/README.md
  DESTINATION ${ZELTA_INSTALL_DOCDIR} RENAME vermo100.md)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${ZELTA_INSTALL_DOCDIR})
set(zelta_changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz)
add_custom_command(OUTPUT ${zelta_changelog}
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${zelta_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(zelta_changelog ALL DEPENDS ${zelta_changelog})
install(FILES ${zelta_changelog} DESTINATION ${ZELTA_INSTALL_DOCDIR})
# The package is not uploaded to Debian: no bug closes with it.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME zelta)

# Manual pages for the commands in bin.
foreach(page Zelta_T Nalvis Demo automation-register trace-replay)
  set(gz ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/man/${page}.1 > ${gz}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/man/${page}.1 VERBATIM)
  list(APPEND zelta_manual_pages ${gz})
  install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(zelta_manual_pages ALL DEPENDS ${zelta_manual_pages})

include(cmake/ZeltaPackage.cmake)
