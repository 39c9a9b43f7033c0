# The installer's file list, made from the install tree when building:
#   cmake -DSTAGE=<install tree> -DOUT=<file.nsh> -P QueltNsisFiles.cmake
# OUT defines the macros QUELT_INSTALL_FILES (each file put in its folder
# under $INSTDIR) and QUELT_UNINSTALL_FILES (each of them deleted, then each
# folder removed if it is empty, the deepest first, so that folders holding
# files of the user's stay), QUELT_SIZE_KB (the installed size for Apps &
# features) and QUELT_PROGRAM when the tree holds the desktop program.

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${STAGE} ${STAGE}/*)
list(SORT files)
if(NOT files)
  message(FATAL_ERROR "QueltNsisFiles: ${STAGE} holds no file")
endif()

# A path as an NSIS string: backslashes for the Windows side, "$" doubled.
function(nsis_text out text)
  string(REPLACE "$" "$$" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(install "")
set(uninstall "")
set(folders "")
set(size 0)
set(current_folder "-")
foreach(file IN LISTS files)
  get_filename_component(folder ${file} DIRECTORY)
  if(NOT folder STREQUAL current_folder)
    set(current_folder ${folder})
    string(REPLACE "/" "\\" windows_folder "${folder}")
    nsis_text(windows_folder "${windows_folder}")
    if(folder STREQUAL "")
      string(APPEND install "  SetOutPath \"$INSTDIR\"\n")
    else()
      string(APPEND install "  SetOutPath \"$INSTDIR\\${windows_folder}\"\n")
      # Each folder and the folders above it, for the uninstaller.
      set(part ${folder})
      while(NOT part STREQUAL "")
        list(APPEND folders ${part})
        get_filename_component(part ${part} DIRECTORY)
      endwhile()
    endif()
  endif()
  nsis_text(source "${STAGE}/${file}")
  string(APPEND install "  File \"${source}\"\n")
  string(REPLACE "/" "\\" windows_file "${file}")
  nsis_text(windows_file "${windows_file}")
  string(APPEND uninstall "  Delete \"$INSTDIR\\${windows_file}\"\n")
  file(SIZE ${STAGE}/${file} bytes)
  math(EXPR size "${size} + ${bytes}")
endforeach()

# The deepest folders first: sorted by name, the reverse of that order puts
# each folder before the one above it.
list(REMOVE_DUPLICATES folders)
list(SORT folders)
list(REVERSE folders)
foreach(folder IN LISTS folders)
  string(REPLACE "/" "\\" windows_folder "${folder}")
  nsis_text(windows_folder "${windows_folder}")
  string(APPEND uninstall "  RMDir \"$INSTDIR\\${windows_folder}\"\n")
endforeach()

# The uninstaller, written when installing, comes on top of the files: about
# 400 KiB with the PATH helper inside it.
math(EXPR size_kb "(${size} + 1023) / 1024 + 400")

set(text "; Made by cmake/QueltNsisFiles.cmake from ${STAGE}.\n")
string(APPEND text "!define QUELT_SIZE_KB ${size_kb}\n")
if(EXISTS ${STAGE}/quelt.exe)
  string(APPEND text "!define QUELT_PROGRAM\n")
endif()
string(APPEND text "!macro QUELT_INSTALL_FILES\n${install}!macroend\n")
string(APPEND text "!macro QUELT_UNINSTALL_FILES\n${uninstall}!macroend\n")
file(WRITE ${OUT} "${text}")
