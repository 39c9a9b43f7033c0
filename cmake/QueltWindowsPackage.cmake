# The zip of the command-line tools for 64-bit Windows (make package-windows,
# or cpack -G ZIP in the cross build tree). Included instead of QueltInstall
# when building for Windows, so the Linux install rules and the Debian package
# stay as they are.
#
# quelt-<version>-win64.zip holds one folder of that name:
#   quelt-*.exe      the tools (no GUI on Windows)
#   help/            the help file and its pictures, links as in docs/help
#   man/*.txt        the tools' man pages as plain text
#   examples/        the example files, byte for byte
#   LICENSE.txt, README.txt
# Texts meant for Notepad get CR LF line ends; the examples keep their bytes.

set(QUELT_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(QUELT_WINDOWS_TEXT_DIR ${CMAKE_BINARY_DIR}/packaging/windows)
set(QUELT_WINDOWS_TOOLS quelt-extract quelt-adjust quelt-config quelt-report)

# quelt_crlf(SRC OUT [CONFIGURE]): OUT is SRC with CR LF line ends, made when
# configuring (again whenever SRC changes); CONFIGURE also replaces @VAR@.
function(quelt_crlf src out)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
  file(READ ${src} text)
  if(ARGN STREQUAL "CONFIGURE")
    string(CONFIGURE "${text}" text @ONLY)
  endif()
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  # Written only when it changed, so an unchanged text is not packed anew.
  file(WRITE ${out}.new "${text}")
  file(COPY_FILE ${out}.new ${out} ONLY_IF_DIFFERENT)
  file(REMOVE ${out}.new)
endfunction()

quelt_crlf(${PROJECT_SOURCE_DIR}/LICENSE ${QUELT_WINDOWS_TEXT_DIR}/LICENSE.txt)
quelt_crlf(${QUELT_PACKAGING_DIR}/windows/README.txt.in ${QUELT_WINDOWS_TEXT_DIR}/README.txt CONFIGURE)
install(FILES ${QUELT_WINDOWS_TEXT_DIR}/LICENSE.txt ${QUELT_WINDOWS_TEXT_DIR}/README.txt
        DESTINATION .)

foreach(tool IN LISTS QUELT_WINDOWS_TOOLS)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION .)
  endif()
endforeach()

# The help file as the Windows tools have it: what lies between
# "<!-- linux -->" and "<!-- /linux -->" (the desktop program, the workbook,
# SIGTERM and SIGHUP) goes, "<!--windows: TEXT -->" becomes TEXT, links to
# sections that went become plain text, and a quoted pattern takes the
# double quotes of cmd.exe. Made when configuring, again whenever the help
# file changes.
function(quelt_windows_help src out)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
  file(READ ${src} text)
  set(open "<!-- linux -->")
  set(close "<!-- /linux -->")
  string(LENGTH "${close}" close_length)
  while(TRUE)
    string(FIND "${text}" "${open}" from)
    if(from EQUAL -1)
      break()
    endif()
    string(SUBSTRING "${text}" ${from} -1 rest)
    string(FIND "${rest}" "${close}" to)
    if(to EQUAL -1)
      message(FATAL_ERROR "${src}: a ${open} without its ${close}")
    endif()
    math(EXPR end "${from} + ${to} + ${close_length}")
    string(SUBSTRING "${text}" 0 ${from} head)
    string(SUBSTRING "${text}" ${end} -1 tail)
    set(text "${head}${tail}")
  endwhile()
  string(REGEX REPLACE "<!--windows: ([^>]*) -->" "\\1" text "${text}")
  string(REGEX MATCHALL "href=\"#[a-z0-9-]+\"" links "${text}")
  list(REMOVE_DUPLICATES links)
  foreach(link IN LISTS links)
    string(REGEX REPLACE "href=\"#([a-z0-9-]+)\"" "\\1" anchor "${link}")
    string(FIND "${text}" "name=\"${anchor}\"" at)
    if(at EQUAL -1)
      string(REPLACE "<a ${link}>" "<a>" text "${text}")
    endif()
  endforeach()
  string(REGEX REPLACE "'([^' <>]*[*?][^' <>]*)'" "\"\\1\"" text "${text}")
  file(WRITE ${out}.new "${text}")
  file(COPY_FILE ${out}.new ${out} ONLY_IF_DIFFERENT)
  file(REMOVE ${out}.new)
endfunction()

quelt_windows_help(${PROJECT_SOURCE_DIR}/docs/help/quelt.html ${QUELT_WINDOWS_TEXT_DIR}/help/quelt.html)
install(FILES ${QUELT_WINDOWS_TEXT_DIR}/help/quelt.html DESTINATION help)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/help/ DESTINATION help
        FILES_MATCHING PATTERN "*.png" PATTERN "src" EXCLUDE)
# The example files as git holds them; .gitattributes only tells git so.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples
        PATTERN ".gitattributes" EXCLUDE)

# The man pages, rendered by the host's groff into plain ASCII text (no
# overstrike, no escape codes) when building, so the zip needs no man reader.
find_program(QUELT_GROFF groff REQUIRED)
set(quelt_man_texts)
foreach(tool IN LISTS QUELT_WINDOWS_TOOLS)
  if(NOT TARGET ${tool})
    continue()
  endif()
  set(page ${QUELT_PACKAGING_DIR}/man/${tool}.1)
  set(text ${QUELT_WINDOWS_TEXT_DIR}/man/${tool}.txt)
  add_custom_command(
    OUTPUT ${text}
    COMMAND ${CMAKE_COMMAND} -DGROFF=${QUELT_GROFF} -DPAGE=${page} -DOUT=${text} -P
            ${PROJECT_SOURCE_DIR}/cmake/QueltManText.cmake
    DEPENDS ${page} ${PROJECT_SOURCE_DIR}/cmake/QueltManText.cmake
    COMMENT "Rendering the man page of ${tool} as text"
    VERBATIM)
  list(APPEND quelt_man_texts ${text})
endforeach()
add_custom_target(quelt_windows_man_pages ALL DEPENDS ${quelt_man_texts})
install(FILES ${quelt_man_texts} DESTINATION man)

set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME quelt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The quelt developers")
set(CPACK_PACKAGE_FILE_NAME quelt-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
