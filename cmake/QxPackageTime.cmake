# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE, see QxInstall.cmake):
# the package's time. With SOURCE_DATE_EPOCH in its environment, CPack's DEB
# generator gives that time to the archive's members, to every file and folder
# in them and to their compressed streams. A value the caller set wins;
# otherwise it is the time of the clone's last commit, read here and not at
# configure time so that a commit made since still counts. The package of a
# commit is then the same bytes in any folder and at any hour.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${CPACK_QX_SOURCE_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE qx_epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE qx_status ERROR_QUIET)
  if(qx_status EQUAL 0 AND qx_epoch MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${qx_epoch})
  else()
    message(WARNING "${CPACK_QX_SOURCE_DIR} has no git history and SOURCE_DATE_EPOCH is not set: "
      "the package carries the time it is made")
  endif()
endif()
