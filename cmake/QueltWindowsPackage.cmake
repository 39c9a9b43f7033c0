# The zip and the installer for 64-bit Windows (make package-windows: cpack
# -G ZIP and the target quelt_installer in the cross build tree). Included
# instead of QueltInstall when building for Windows, so the Linux install
# rules and the Debian package stay as they are.
#
# quelt-<version>-win64.zip holds one folder of that name, and
# quelt-<version>-win64-setup.exe installs the same files:
#   quelt.exe        the desktop program, when the build makes it
#   quelt-*.exe      the tools
#   help/            the help file and its pictures, links as in docs/help
#   man/*.txt        the tools' man pages as plain text
#   examples/        the example files, byte for byte
#   LICENSE.txt, README.txt
# Texts meant for Notepad get CR LF line ends; the examples keep their bytes.

set(QUELT_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(QUELT_WINDOWS_TEXT_DIR ${CMAKE_BINARY_DIR}/packaging/windows)
set(QUELT_WINDOWS_TOOLS quelt-extract quelt-adjust quelt-config quelt-report)

# quelt_drop_between(VAR OPEN CLOSE WHERE): VAR without each stretch from
# OPEN to CLOSE, both included; an OPEN without its CLOSE stops the
# configuring with WHERE in the message.
function(quelt_drop_between var open close where)
  set(text "${${var}}")
  string(LENGTH "${close}" close_length)
  while(TRUE)
    string(FIND "${text}" "${open}" from)
    if(from EQUAL -1)
      break()
    endif()
    string(SUBSTRING "${text}" ${from} -1 rest)
    string(FIND "${rest}" "${close}" to)
    if(to EQUAL -1)
      string(STRIP "${open}" shown_open)
      string(STRIP "${close}" shown_close)
      message(FATAL_ERROR "${where}a ${shown_open} without its ${shown_close}")
    endif()
    math(EXPR end "${from} + ${to} + ${close_length}")
    string(SUBSTRING "${text}" 0 ${from} head)
    string(SUBSTRING "${text}" ${end} -1 tail)
    set(text "${head}${tail}")
  endwhile()
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# quelt_drop_blocks(VAR TAG): VAR without its lines from "{TAG}" to "{/TAG}".
function(quelt_drop_blocks var tag)
  set(text "${${var}}")
  quelt_drop_between(text "{${tag}}\n" "{/${tag}}\n" "")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# quelt_crlf(SRC OUT [CONFIGURE]): OUT is SRC with CR LF line ends, made when
# configuring (again whenever SRC changes); CONFIGURE also replaces @VAR@.
function(quelt_crlf src out)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
  file(READ ${src} text)
  if(ARGN STREQUAL "CONFIGURE")
    string(CONFIGURE "${text}" text @ONLY)
    # Lines between "{program}" and "{/program}" speak of the desktop
    # program, those between "{tools only}" and "{/tools only}" of a build
    # without it; each marker stands alone on its line.
    if(TARGET quelt)
      quelt_drop_blocks(text "tools only")
      string(REGEX REPLACE "{/?program}\n" "" text "${text}")
    else()
      quelt_drop_blocks(text "program")
      string(REGEX REPLACE "{/?tools only}\n" "" text "${text}")
    endif()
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

foreach(program IN ITEMS quelt ${QUELT_WINDOWS_TOOLS})
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION .)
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
  quelt_drop_between(text "<!-- linux -->" "<!-- /linux -->" "${src}: ")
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

# The installer, beside the zip: quelt-<version>-win64-setup.exe, made by
# Debian's NSIS from packaging/windows/quelt.nsi (CPack's NSIS generator
# would give a 32-bit installer). `cmake --build . --target quelt_installer`
# makes the zip first and installs what it holds, byte for byte (a strip of
# its own would stamp each .exe with another time).
find_program(QUELT_MAKENSIS makensis REQUIRED)
set(QUELT_INSTALLER ${CMAKE_BINARY_DIR}/quelt-${PROJECT_VERSION}-win64-setup.exe)
set(quelt_installer_dir ${CMAKE_BINARY_DIR}/installer)
# (include(CPack) leaves CPACK_PACKAGE_FILE_NAME at the source package's name.)
set(quelt_zip_name quelt-${PROJECT_VERSION}-win64)
set(quelt_stage ${quelt_installer_dir}/${quelt_zip_name})
set(quelt_files ${quelt_installer_dir}/files.nsh)
set(quelt_installed_programs ${QUELT_WINDOWS_TOOLS})
if(TARGET quelt)
  list(PREPEND quelt_installed_programs quelt)
endif()
add_custom_target(quelt_installer
  COMMAND ${CMAKE_CPACK_COMMAND} -G ZIP --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${quelt_installer_dir}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${quelt_installer_dir}
  COMMAND ${CMAKE_COMMAND} -E chdir ${quelt_installer_dir}
          ${CMAKE_COMMAND} -E tar xf ${CMAKE_BINARY_DIR}/${quelt_zip_name}.zip
  COMMAND ${CMAKE_COMMAND} -DSTAGE=${quelt_stage} -DOUT=${quelt_files}
          -P ${PROJECT_SOURCE_DIR}/cmake/QueltNsisFiles.cmake
  COMMAND ${QUELT_MAKENSIS} -V2 -INPUTCHARSET UTF8
          -DQUELT_VERSION=${PROJECT_VERSION}
          -DQUELT_VERSION_QUAD=${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0
          -DQUELT_PUBLISHER=${QUELT_WINDOWS_COMPANY}
          -DQUELT_COPYRIGHT=${QUELT_WINDOWS_COPYRIGHT}
          -DQUELT_FILES=${quelt_files} -DQUELT_STAGE=${quelt_stage}
          -DQUELT_ICON=${QUELT_WINDOWS_ICON}
          -DQUELT_PATH_ENTRY=$<TARGET_FILE:quelt_path_entry>
          -DQUELT_OUTFILE=${QUELT_INSTALLER}
          ${PROJECT_SOURCE_DIR}/packaging/windows/quelt.nsi
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/windows/quelt.nsi
  COMMENT "Making the installer ${QUELT_INSTALLER}"
  VERBATIM)
add_dependencies(quelt_installer ${quelt_installed_programs} quelt_path_entry quelt_windows_man_pages
                 quelt_windows_icon)

# What the tests of the Linux build need to know of this one: the
# installer, the programs it holds and the test driver, one "name=path" a
# line.
set(quelt_programs_text "installer=${QUELT_INSTALLER}\n")
if(TARGET quelt)
  string(APPEND quelt_programs_text "program=$<TARGET_FILE:quelt>\n")
endif()
string(APPEND quelt_programs_text "driver=$<TARGET_FILE:quelt-driver>\n")
string(APPEND quelt_programs_text "zip=${CMAKE_BINARY_DIR}/${quelt_zip_name}.zip\n")
string(APPEND quelt_programs_text "path_entry=$<TARGET_FILE:quelt_path_entry>\n")
string(APPEND quelt_programs_text "tools=$<TARGET_FILE_DIR:quelt-extract>\n")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/windows-programs.txt CONTENT "${quelt_programs_text}")
