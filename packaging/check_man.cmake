# Renders one man page with every groff warning on; any message fails.
# Usage: cmake -DPAGE=<page> -P check_man.cmake
find_program(GROFF groff)
if(NOT GROFF)
  message(FATAL_ERROR "groff not found: install the Debian package groff-base")
endif()
execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z ${PAGE} RESULT_VARIABLE status
                ERROR_VARIABLE messages)
if(NOT status EQUAL 0 OR NOT messages STREQUAL "")
  message(FATAL_ERROR "${PAGE}: groff exited ${status}\n${messages}")
endif()
