# The Windows resources of each quelt .exe, compiled by windres: version
# information from the project version, the application manifest
# (packaging/windows/quelt.manifest) and the program's icon, which is made
# when building from the drawings and sizes of packaging/icons.
#
# quelt_windows_resources(<target> <description>)
#   gives <target> its resources; <description> is its FileDescription, the
#   name Task Manager shows for it.

enable_language(RC)

set(QUELT_WINDOWS_COMPANY "The quelt developers")
# The LICENSE's copyright line, as the programs' LegalCopyright.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE QUELT_WINDOWS_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
set(QUELT_WINDOWS_MANIFEST ${PROJECT_SOURCE_DIR}/packaging/windows/quelt.manifest)

# The icon: the drawn sizes as they are, 20 and 24 (small icons at 125% and
# 150%) drawn from the pixel-grid picture, 40 from the large one; 256 kept
# as PNG inside the .ico, the others as bitmaps, which every Windows reads.
set(QUELT_ICON_DIR ${PROJECT_SOURCE_DIR}/packaging/icons)
set(QUELT_ICON_BUILD_DIR ${CMAKE_BINARY_DIR}/packaging/windows/icon)
set(QUELT_WINDOWS_ICON ${CMAKE_BINARY_DIR}/packaging/windows/quelt.ico)
find_program(QUELT_ICOTOOL icotool REQUIRED)
find_program(QUELT_RSVG_CONVERT rsvg-convert REQUIRED)
add_custom_command(
  OUTPUT ${QUELT_WINDOWS_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUELT_ICON_BUILD_DIR}
  COMMAND ${QUELT_RSVG_CONVERT} -w 20 -h 20 ${QUELT_ICON_DIR}/quelt-16.svg -o ${QUELT_ICON_BUILD_DIR}/quelt-20.png
  COMMAND ${QUELT_RSVG_CONVERT} -w 24 -h 24 ${QUELT_ICON_DIR}/quelt-16.svg -o ${QUELT_ICON_BUILD_DIR}/quelt-24.png
  COMMAND ${QUELT_RSVG_CONVERT} -w 40 -h 40 ${QUELT_ICON_DIR}/quelt.svg -o ${QUELT_ICON_BUILD_DIR}/quelt-40.png
  COMMAND ${QUELT_ICOTOOL} -c -o ${QUELT_WINDOWS_ICON}
          ${QUELT_ICON_DIR}/quelt-16.png ${QUELT_ICON_BUILD_DIR}/quelt-20.png
          ${QUELT_ICON_BUILD_DIR}/quelt-24.png ${QUELT_ICON_DIR}/quelt-32.png
          ${QUELT_ICON_BUILD_DIR}/quelt-40.png ${QUELT_ICON_DIR}/quelt-48.png
          ${QUELT_ICON_DIR}/quelt-64.png -r ${QUELT_ICON_DIR}/quelt-256.png
  DEPENDS ${QUELT_ICON_DIR}/quelt-16.svg ${QUELT_ICON_DIR}/quelt.svg ${QUELT_ICON_DIR}/quelt-16.png
          ${QUELT_ICON_DIR}/quelt-32.png ${QUELT_ICON_DIR}/quelt-48.png
          ${QUELT_ICON_DIR}/quelt-64.png ${QUELT_ICON_DIR}/quelt-256.png
  COMMENT "Making the program's icon quelt.ico"
  VERBATIM)
add_custom_target(quelt_windows_icon DEPENDS ${QUELT_WINDOWS_ICON})

function(quelt_windows_resources target description)
  get_target_property(QUELT_RC_NAME ${target} OUTPUT_NAME)
  if(NOT QUELT_RC_NAME)
    set(QUELT_RC_NAME ${target})
  endif()
  set(QUELT_RC_DESCRIPTION "${description}")
  set(rc ${CMAKE_BINARY_DIR}/packaging/windows/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/quelt.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} TARGET_DIRECTORY ${target} PROPERTIES
    OBJECT_DEPENDS "${QUELT_WINDOWS_ICON};${QUELT_WINDOWS_MANIFEST}")
  add_dependencies(${target} quelt_windows_icon)
endfunction()
