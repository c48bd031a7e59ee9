# Run by cpack on its staging tree, before the packages are made
# (CPACK_PRE_BUILD_SCRIPTS). CPack's strip keeps .comment, the compilers'
# version strings, which Debian's own strip (dh_strip) removes and lintian
# asks about; this removes what dh_strip removes.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS staged)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    continue()
  endif()
  execute_process(COMMAND "${CPACK_TCOLLECTION_STRIP}" --remove-section=.comment
                          --remove-section=.note "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CPACK_TCOLLECTION_STRIP} failed on ${file}")
  endif()
endforeach()
