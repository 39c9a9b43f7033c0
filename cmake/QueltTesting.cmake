# quelt_discover_tests(<target> LIST <variable> [PREFIX <prefix>]
#                      [ENVIRONMENT <VAR=value>...] [PROPERTIES <name> <value>...])
# Registers the cases of a test binary with CTest through gtest_discover_tests.
# That hands its own PROPERTIES on as one flat list, which would cut an
# ENVIRONMENT of two variables into words read as property names; so the
# properties are set on the discovered cases by a script that CTest reads
# after them.
function(quelt_discover_tests name)
  cmake_parse_arguments(D "" "LIST;PREFIX" "ENVIRONMENT;PROPERTIES" ${ARGN})
  gtest_discover_tests(${name} TEST_PREFIX "${D_PREFIX}" TEST_LIST ${D_LIST}
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${D_LIST}_properties.cmake")
  file(WRITE "${script}"
       "if(${D_LIST})\n"
       "  set_tests_properties(\${${D_LIST}} PROPERTIES\n"
       "    ENVIRONMENT [==[${D_ENVIRONMENT}]==] ${D_PROPERTIES})\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

# quelt_add_test(<name> SOURCES <files...> LIBS <targets...> [GUI])
# One test binary, registered with CTest case by case. GUI tests run
# offscreen with the platform theme unset, so the same binary still runs on
# a real display when started by hand.
function(quelt_add_test name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Tests include the shared helpers as "tests/support/...".
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE QUELT_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  # The code under test keeps the build's optimisation; the test code itself
  # builds in half the time without any.
  if(NOT MSVC)
    target_compile_options(${name} PRIVATE -O0)
  endif()
  # On Win32 a GUI test carries the program's manifest (common controls 6).
  if(T_GUI AND QUELT_WIN32_MANIFEST_RC)
    target_sources(${name} PRIVATE ${QUELT_WIN32_MANIFEST_RC})
  endif()
  if(T_GUI)
    quelt_discover_tests(${name} LIST ${name}_TESTS
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen" "QT_QPA_PLATFORMTHEME="
      PROPERTIES TIMEOUT 120)
  else()
    quelt_discover_tests(${name} LIST ${name}_TESTS PROPERTIES TIMEOUT 120)
  endif()
endfunction()

# The CLI tests run a second time against the Windows build of the tools,
# under Wine, when QUELT_WINDOWS_TOOLS_DIR names the folder of its quelt-*.exe
# (`make test` cross-builds them with scripts/check-windows.sh). One Wine
# prefix in the build tree serves them all; a setup test makes it first.
# Wine reads the host's names and arguments as UTF-8 and runs with the
# Western code page (1252), so non-ASCII names test both ways of naming.
set(QUELT_WINDOWS_TOOLS_DIR "" CACHE PATH
    "Folder of the cross-built quelt-*.exe that the CLI tests also run under Wine")
if(QUELT_WINDOWS_TOOLS_DIR)
  find_program(QUELT_WINE NAMES wine64 wine PATHS /usr/lib/wine REQUIRED)
  set(QUELT_WINE_ENVIRONMENT
    "WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix" "WINEDEBUG=-all" "WINEDLLOVERRIDES=mscoree,mshtml="
    "LC_ALL=C.UTF-8")
  find_program(QUELT_WINESERVER NAMES wineserver PATHS /usr/lib/wine REQUIRED)
  # One wine server for the prefix, kept running over the whole run (it stays
  # a minute after its last program): without it every test's programs start
  # and end a server of their own, and a program that starts while the last
  # one's server is going away can fail to start at all. The server and the
  # prefix's own programs it keeps get no output of the test's, which CTest
  # would otherwise wait for until they end.
  add_test(NAME windows_wine_prefix
           COMMAND ${CMAKE_COMMAND} -E env ${QUELT_WINE_ENVIRONMENT}
                   sh -c "mkdir -p \"$WINEPREFIX\" && { \"$1\" -k 2>/dev/null; \"$1\" -p60 </dev/null >/dev/null 2>&1; } && \"$2\" wineboot --init </dev/null >/dev/null 2>&1"
                   sh ${QUELT_WINESERVER} ${QUELT_WINE})
  set_tests_properties(windows_wine_prefix PROPERTIES FIXTURES_SETUP quelt_wine TIMEOUT 300)
  add_test(NAME windows_wine_server_end
           COMMAND ${CMAKE_COMMAND} -E env ${QUELT_WINE_ENVIRONMENT}
                   sh -c "\"$1\" -k 2>/dev/null || true" sh ${QUELT_WINESERVER})
  set_tests_properties(windows_wine_server_end PROPERTIES FIXTURES_CLEANUP quelt_wine)
endif()

# The Win32 GUI tests, cross-built by the Windows build: every *_test.exe
# under QUELT_WINDOWS_GUI_TESTS_DIR runs under Wine on one virtual screen
# with a prefix of its own (scripts/wine-gui.sh), which a setup test makes
# first. One program at a time, as a user at one screen: focus and the
# active window are the screen's, not the program's.
set(QUELT_WINDOWS_GUI_TESTS_DIR "" CACHE PATH
    "Folder of the cross-built Win32 GUI test programs (*_test.exe) run under Wine")
if(QUELT_WINDOWS_GUI_TESTS_DIR)
  set(QUELT_WINE_GUI_FOLDER ${CMAKE_BINARY_DIR}/wine-gui)
  set(wine_gui ${PROJECT_SOURCE_DIR}/scripts/wine-gui.sh)
  add_test(NAME windows_gui_screen COMMAND ${wine_gui} start ${QUELT_WINE_GUI_FOLDER})
  set_tests_properties(windows_gui_screen PROPERTIES FIXTURES_SETUP quelt_wine_gui TIMEOUT 300)
  add_test(NAME windows_gui_screen_end COMMAND ${wine_gui} stop ${QUELT_WINE_GUI_FOLDER})
  set_tests_properties(windows_gui_screen_end PROPERTIES FIXTURES_CLEANUP quelt_wine_gui)
  # The dialogs' own tests (layout in dialog units, texts that fit) run at
  # 150% as well, on a screen and prefix of their own (LogPixels 144).
  set(QUELT_WINE_GUI_FOLDER_150 ${CMAKE_BINARY_DIR}/wine-gui-150)
  add_test(NAME windows_gui_screen_150 COMMAND ${wine_gui} start ${QUELT_WINE_GUI_FOLDER_150} 144)
  set_tests_properties(windows_gui_screen_150 PROPERTIES FIXTURES_SETUP quelt_wine_gui_150
    TIMEOUT 300)
  add_test(NAME windows_gui_screen_150_end COMMAND ${wine_gui} stop ${QUELT_WINE_GUI_FOLDER_150})
  set_tests_properties(windows_gui_screen_150_end PROPERTIES FIXTURES_CLEANUP quelt_wine_gui_150)
  file(GLOB_RECURSE programs CONFIGURE_DEPENDS ${QUELT_WINDOWS_GUI_TESTS_DIR}/*_test.exe)
  foreach(program ${programs})
    get_filename_component(name ${program} NAME_WE)
    add_test(NAME windows.gui.${name} COMMAND ${wine_gui} run ${QUELT_WINE_GUI_FOLDER} ${program})
    set_tests_properties(windows.gui.${name} PROPERTIES FIXTURES_REQUIRED quelt_wine_gui
      RESOURCE_LOCK quelt_wine_gui_screen TIMEOUT 300)
    if(name STREQUAL "win32_dialog_test")
      add_test(NAME windows.gui150.${name}
               COMMAND ${wine_gui} run ${QUELT_WINE_GUI_FOLDER_150} ${program})
      set_tests_properties(windows.gui150.${name} PROPERTIES FIXTURES_REQUIRED quelt_wine_gui_150
        RESOURCE_LOCK quelt_wine_gui_screen_150 TIMEOUT 300)
    endif()
  endforeach()
endif()

# quelt_cli_test_on_windows(<test target>)
# Registers the CLI test binary once more, as windows.<suite>.<case>, with
# the environment that points tests/support/tool_launch.h at the Windows tools.
function(quelt_cli_test_on_windows name)
  if(NOT QUELT_WINDOWS_TOOLS_DIR)
    return()
  endif()
  quelt_discover_tests(${name} LIST ${name}_WINDOWS_TESTS PREFIX "windows."
    ENVIRONMENT ${QUELT_WINE_ENVIRONMENT}
                "QUELT_WINDOWS_TOOLS=${QUELT_WINDOWS_TOOLS_DIR}" "QUELT_WINE=${QUELT_WINE}"
    PROPERTIES FIXTURES_REQUIRED quelt_wine TIMEOUT 300)
endfunction()
