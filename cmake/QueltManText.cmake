# Renders one man page as plain ASCII text with CR LF line ends, for the
# Windows zip: cmake -DGROFF=... -DPAGE=x.1 -DOUT=x.txt -P QueltManText.cmake
# grotty's -cbou leaves out escape codes and overstrike, so Notepad shows
# the text clean; a groff warning fails the build. The register windows=1
# gives the pages' text for the Windows tools (no workbook reading, the console's
# stop keys, examples quoted for cmd.exe).
execute_process(
  COMMAND ${GROFF} -man -Tascii -P-cbou -ww -rwindows=1 ${PAGE}
  OUTPUT_VARIABLE text
  ERROR_VARIABLE warnings
  RESULT_VARIABLE failed)
if(failed OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff could not render ${PAGE}: ${warnings}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
