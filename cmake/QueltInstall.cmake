# Install rules, the help file and its settings, desktop integration and the
# Debian package. Included at the end of the root CMakeLists.txt, once every
# target exists, so each rule can ask whether its program is built.
include(GNUInstallDirs)

set(QUELT_HELP_SOURCE_DIR ${PROJECT_SOURCE_DIR}/docs/help)
set(QUELT_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
# Where the help file lies below an installation prefix. Not under doc/: a
# Debian system may leave /usr/share/doc out, and the program needs the file.
set(QUELT_HELP_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/quelt/help)

# The help file and its pictures, copied into the build tree so that the
# program started from there finds its help. configure_file re-runs the copy
# whenever a source changes; the glob notices added and removed files.
file(GLOB_RECURSE quelt_help_files CONFIGURE_DEPENDS RELATIVE ${QUELT_HELP_SOURCE_DIR}
     ${QUELT_HELP_SOURCE_DIR}/*.html ${QUELT_HELP_SOURCE_DIR}/*.png)
set(QUELT_BUILD_HELP_FILE ${CMAKE_BINARY_DIR}/help/quelt.html)
foreach(f IN LISTS quelt_help_files)
  configure_file(${QUELT_HELP_SOURCE_DIR}/${f} ${CMAKE_BINARY_DIR}/help/${f} COPYONLY)
endforeach()

# The build tree's Tamrel.ini, beside the quelt executable, names the build
# tree's copy of the help file.
if(TARGET quelt)
  set(QUELT_HELP_FILE ${QUELT_BUILD_HELP_FILE})
  configure_file(${QUELT_PACKAGING_DIR}/Tamrel.ini.in ${CMAKE_BINARY_DIR}/packaging/Tamrel-build.ini
                 @ONLY)
  file(GENERATE OUTPUT $<TARGET_FILE_DIR:quelt>/Tamrel.ini
       INPUT ${CMAKE_BINARY_DIR}/packaging/Tamrel-build.ini)
endif()

# quelt_gzip(SRC OUT VAR): compresses SRC into OUT as Debian wants its man
# pages and changelogs, when gzip is at hand, and sets VAR to the file to
# install (OUT, else SRC itself). The file is compressed when configuring
# (again whenever SRC changes), so installing needs nothing built for it.
find_program(QUELT_GZIP gzip)
function(quelt_gzip src out var)
  if(NOT QUELT_GZIP)
    set(${var} ${src} PARENT_SCOPE)
    return()
  endif()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
  get_filename_component(dir ${out} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  execute_process(COMMAND ${QUELT_GZIP} -9 -n -c ${src} OUTPUT_FILE ${out} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${src}")
  endif()
  set(${var} ${out} PARENT_SCOPE)
endfunction()

# Each program that is built, with its man page packaging/man/<program>.1.
# A new program adds its name here.
set(QUELT_PROGRAMS quelt quelt-extract quelt-adjust quelt-config quelt-report)
foreach(program IN LISTS QUELT_PROGRAMS)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # A stripped install (cpack, cmake --install --strip) also drops the
    # compiler's notes, as Debian's own packaging does.
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND [[${CMAKE_STRIP}]] --remove-section=.comment --remove-section=.note
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${program}>\")
endif()")
    quelt_gzip(${QUELT_PACKAGING_DIR}/man/${program}.1
               ${CMAKE_BINARY_DIR}/packaging/man/${program}.1.gz page)
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()

# The licence, in the machine-readable form Debian reads, and the changelog,
# in share/doc/quelt/. The package is its own upstream (a version without a
# Debian revision), so Debian names its changelog changelog.gz, not
# changelog.Debian.gz.
install(FILES ${QUELT_PACKAGING_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
quelt_gzip(${QUELT_PACKAGING_DIR}/debian/changelog ${CMAKE_BINARY_DIR}/packaging/debian/changelog.gz
           changelog)
install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README and the example files beside them, the examples byte for byte.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        PATTERN ".gitattributes" EXCLUDE)
# What lintian reports of the package by design: the help file lies outside
# /usr/share/doc because the program reads it (Debian lets /usr/share/doc be
# left out), and the message "Verifying Infomation" is the program's text as
# users know it.
install(FILES ${QUELT_PACKAGING_DIR}/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quelt)

if(TARGET quelt)
  install(DIRECTORY ${QUELT_HELP_SOURCE_DIR}/ DESTINATION ${QUELT_HELP_INSTALL_DIR}
          FILES_MATCHING PATTERN "*.html" PATTERN "*.png" PATTERN "src" EXCLUDE)
  install(FILES ${QUELT_PACKAGING_DIR}/quelt.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(size 16 32 48 64 128 256)
    install(FILES ${QUELT_PACKAGING_DIR}/icons/quelt-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME quelt.png)
  endforeach()
  install(FILES ${QUELT_PACKAGING_DIR}/icons/quelt.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

  # The installed Tamrel.ini is made when installing, because only then the
  # prefix is known (cmake --install --prefix, cpack). It goes to the XDG
  # config folder of that prefix: /etc/xdg for the prefixes / and /usr, else
  # <prefix>/etc/xdg, which the program finds as ../etc/xdg from its own
  # folder.
  install(
    CODE "set(quelt_ini_template [[${QUELT_PACKAGING_DIR}/Tamrel.ini.in]])
set(quelt_ini_work [[${CMAKE_BINARY_DIR}/packaging/install]])
set(quelt_sysconfdir [[${CMAKE_INSTALL_SYSCONFDIR}]])
set(quelt_help_dir [[${QUELT_HELP_INSTALL_DIR}]])")
  install(
    CODE [[
    set(prefix "${CMAKE_INSTALL_PREFIX}")
    string(REGEX REPLACE "/+$" "" prefix "${prefix}")
    if(IS_ABSOLUTE "${quelt_sysconfdir}")
      set(sysconf "${quelt_sysconfdir}")
    elseif(prefix STREQUAL "" OR prefix STREQUAL "/usr")
      set(sysconf "/${quelt_sysconfdir}")
    else()
      set(sysconf "${prefix}/${quelt_sysconfdir}")
    endif()
    if(IS_ABSOLUTE "${quelt_help_dir}")
      set(QUELT_HELP_FILE "${quelt_help_dir}/quelt.html")
    else()
      set(QUELT_HELP_FILE "${prefix}/${quelt_help_dir}/quelt.html")
    endif()
    # One work file per prefix, so installs into different prefixes never
    # share it.
    string(MD5 tag "${prefix}")
    configure_file("${quelt_ini_template}" "${quelt_ini_work}/${tag}/Tamrel.ini" @ONLY)
    file(INSTALL DESTINATION "${sysconf}/xdg" TYPE FILE FILES "${quelt_ini_work}/${tag}/Tamrel.ini")
    ]])
endif()

# The Debian package: make package, or cpack -G DEB in the build tree.
# Installing and packaging take the programs as built and never start a
# build of their own (make install and make package build first), so the
# package test never rebuilds the tree it runs in.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quelt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The quelt developers")
set(CPACK_PACKAGE_CONTACT "The quelt developers <quelt-dev@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "extract feature values of measuring machine data files into CSV")
set(CPACK_PACKAGE_DESCRIPTION
    "quelt works on the text files of a coordinate measuring machine. It takes\n\
chosen values (actual, nominal, tolerances, deviation, exception) of chosen\n\
features from many data files and writes them into one comma-separated\n\
result file, one row per measured part, ready for a spreadsheet. It edits\n\
the config files that list those features, and shifts the address record\n\
numbers of a config file after a measuring program has been renumbered.\n\
.\n\
The package holds the desktop program quelt and the command-line tools\n\
quelt-extract, quelt-adjust, quelt-config and quelt-report, which summarises\n\
a result file with tolerance verdicts and statistics.")
# Install with DESTDIR into the staging tree, so that the prefix the rules
# see is the package's own (/usr) and Tamrel.ini names the installed help.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The quelt developers <quelt-dev@example.org>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET quelt)
  # The settings file is a configuration file of the package: an edited copy
  # survives upgrades.
  file(WRITE ${CMAKE_BINARY_DIR}/packaging/debian/conffiles "/etc/xdg/Tamrel.ini\n")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/debian/conffiles)
endif()
include(CPack)
