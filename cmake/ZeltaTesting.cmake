# zelta_add_test(NAME name SOURCES ... LIBRARIES ... [X11 | WINDOW_MANAGER] [ENVIRONMENT ...])
# Builds a Qt Test executable and registers it with CTest. Every run starts
# with a fresh, private XDG config/data home, so that the class registry,
# settings and device state of one test never leak into another or into the
# user's own. X11 runs the test under a virtual X server instead of offscreen;
# WINDOW_MANAGER under a virtual X server with openbox managing its windows
# (label `window_manager`), for tests of stacking, activation and placement.
function(zelta_add_test)
  cmake_parse_arguments(ARG "X11;WINDOW_MANAGER" "NAME" "SOURCES;LIBRARIES;ENVIRONMENT" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE Qt6::Test ${ARG_LIBRARIES})
  set(display "")
  if(ARG_WINDOW_MANAGER)
    set(display WINDOW_MANAGER)
  elseif(ARG_X11)
    set(display X11)
  endif()
  zelta_register_test(NAME ${ARG_NAME} COMMAND $<TARGET_FILE:${ARG_NAME}> ${display}
                      ENVIRONMENT ${ARG_ENVIRONMENT})
endfunction()

# zelta_register_test(NAME name COMMAND cmd... [X11 | WINDOW_MANAGER] [ENVIRONMENT ...])
function(zelta_register_test)
  cmake_parse_arguments(ARG "X11;WINDOW_MANAGER" "NAME" "COMMAND;ENVIRONMENT" ${ARGN})
  set(home ${CMAKE_BINARY_DIR}/test-home/${ARG_NAME})
  set(wrapper ${PROJECT_SOURCE_DIR}/cmake/run-test.sh ${home})
  if(ARG_WINDOW_MANAGER)
    set(ARG_X11 TRUE)
    set(ARG_COMMAND ${PROJECT_SOURCE_DIR}/cmake/with-window-manager.sh ${ARG_COMMAND})
  endif()
  if(ARG_X11)
    # Each test starts looking for a free display at a number of its own: the
    # server of the test before may still be going away on the one it used.
    get_property(x_tests GLOBAL PROPERTY ZELTA_X11_TESTS)
    if(NOT x_tests)
      set(x_tests 0)
    endif()
    math(EXPR x_tests "${x_tests} + 1")
    set_property(GLOBAL PROPERTY ZELTA_X11_TESTS ${x_tests})
    math(EXPR display "100 + 10 * ${x_tests}")
    add_test(NAME ${ARG_NAME} COMMAND ${wrapper} xvfb-run -a -n ${display} -s "-screen 0 1280x1024x24" ${ARG_COMMAND})
    # xvfb-run -a picks a free display by looking; two starting at once can pick the same.
    set_tests_properties(${ARG_NAME} PROPERTIES RESOURCE_LOCK virtual_x_server)
    if(ARG_WINDOW_MANAGER)
      set_tests_properties(${ARG_NAME} PROPERTIES LABELS window_manager)
    endif()
    set(platform "")
  else()
    add_test(NAME ${ARG_NAME} COMMAND ${wrapper} ${ARG_COMMAND})
    set(platform "QT_QPA_PLATFORM=offscreen")
  endif()
  set_tests_properties(${ARG_NAME} PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "${platform};ZELTA_BIN_DIR=${CMAKE_BINARY_DIR}/bin;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1;${ARG_ENVIRONMENT}")
endfunction()

# zelta_add_template_driver(NAME name TEST test): the template driver
# docs/examples/template-driver/<name>.cpp built in the tree against the
# object model, for the test, which finds it as TEMPLATE_DRIVER and the
# documentation page listing the start-up members as PLUGINS_PAGE.
function(zelta_add_template_driver)
  cmake_parse_arguments(ARG "" "NAME;TEST" "" ${ARGN})
  add_library(${ARG_NAME} SHARED ${PROJECT_SOURCE_DIR}/docs/examples/template-driver/${ARG_NAME}.cpp)
  set_target_properties(${ARG_NAME} PROPERTIES PREFIX "" SUFFIX ".dll")
  target_link_libraries(${ARG_NAME} PRIVATE platform_automation)
  add_dependencies(${ARG_TEST} ${ARG_NAME})
  target_compile_definitions(${ARG_TEST} PRIVATE
    TEMPLATE_DRIVER="$<TARGET_FILE:${ARG_NAME}>"
    PLUGINS_PAGE="${PROJECT_SOURCE_DIR}/docs/automation-plugins.md")
endfunction()

# zelta_update_page_by_test(TEST name FUNCTION function): the test function
# checks a part of a documentation page against what the program does;
# `cmake --build B --target driver-members-page` also runs it with
# ZELTA_UPDATE_DOCS set, so that it writes that part instead.
function(zelta_update_page_by_test)
  cmake_parse_arguments(ARG "" "TEST;FUNCTION" "" ${ARGN})
  add_custom_target(${ARG_TEST}_page
    COMMAND ${CMAKE_COMMAND} -E env ZELTA_UPDATE_DOCS=1 QT_QPA_PLATFORM=offscreen
            ${PROJECT_SOURCE_DIR}/cmake/run-test.sh ${CMAKE_BINARY_DIR}/test-home/${ARG_TEST}_page
            $<TARGET_FILE:${ARG_TEST}> ${ARG_FUNCTION}
    DEPENDS ${ARG_TEST}
    VERBATIM)
  add_dependencies(driver-members-page ${ARG_TEST}_page)
endfunction()

# zelta_add_fuzzer(NAME name SOURCES ... [LIBRARIES ...] [INCLUDES ...] SEEDS dir)
# A libFuzzer target, built only when the compiler is clang: executable
# <name>_fuzzer, with the sources that parse the input compiled in it (so
# they carry the coverage the fuzzer follows), and its test <name>_fuzz
# (label `fuzz`), which runs it for ZELTA_FUZZ_SECONDS over a corpus in the
# build folder and the seeds kept in the sources. `cmake --build B --target
# fuzzers` builds them all.
set(ZELTA_FUZZ_SECONDS 5 CACHE STRING "How long each fuzz test runs")
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND NOT TARGET fuzzers)
  add_custom_target(fuzzers)
endif()
function(zelta_add_fuzzer)
  cmake_parse_arguments(ARG "" "NAME;SEEDS" "SOURCES;LIBRARIES;INCLUDES" ${ARGN})
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  set(target ${ARG_NAME}_fuzzer)
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${ARG_INCLUDES})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES})
  add_dependencies(fuzzers ${target})
  # New inputs go to the build's corpus; the seeds in the sources stay as they are.
  set(corpus ${CMAKE_BINARY_DIR}/fuzz-corpus/${ARG_NAME})
  file(MAKE_DIRECTORY ${corpus})
  zelta_register_test(NAME ${ARG_NAME}_fuzz
    COMMAND $<TARGET_FILE:${target}> -max_total_time=${ZELTA_FUZZ_SECONDS} -timeout=10 ${corpus} ${ARG_SEEDS})
  set_tests_properties(${ARG_NAME}_fuzz PROPERTIES LABELS fuzz)
endfunction()
