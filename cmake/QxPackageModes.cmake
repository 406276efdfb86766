# Run by cpack before it packs the installed tree and again once the .deb is
# made (CPACK_PRE_BUILD_SCRIPTS and CPACK_POST_BUILD_SCRIPTS, see
# QxInstall.cmake), so that no mode in the package follows the builder's umask.
#
# Before: the folders the install creates take the umask (under 002 they are
# 0775, under 027 0750, unreadable to users once installed), so every folder of
# the staged tree is set to 0755, every program in usr/bin to 0755 and every
# other file to 0644. After: CPack writes the ar archive's members
# (debian-binary, control.tar.gz, data.tar.gz) with the modes their temporary
# files got, so each member's mode field is set to 100644, as dpkg-deb writes it.
if(NOT DEFINED CPACK_PACKAGE_FILES)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
  set(folders "${CPACK_TEMPORARY_DIRECTORY}")
  set(programs)
  set(files)
  foreach(entry IN LISTS entries)
    if(IS_SYMLINK "${entry}")
      message(FATAL_ERROR "the package holds no links, but the staged tree has ${entry}")
    elseif(IS_DIRECTORY "${entry}")
      list(APPEND folders "${entry}")
    elseif(entry MATCHES "/usr/bin/[^/]+$")
      list(APPEND programs "${entry}")
    else()
      list(APPEND files "${entry}")
    endif()
  endforeach()
  file(CHMOD ${folders} ${programs}
    PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  if(files)
    file(CHMOD ${files} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
  return()
endif()

# An ar member's header: name 16, time 12, owner 6, group 6, mode 8, size 10,
# then "`\n"; its data follows, padded to an even length. The mode field is
# written over in place (dd), since CMake writes no bytes of its own choosing.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  file(WRITE "${deb}.mode" "100644  ")
  file(SIZE "${deb}" size)
  set(offset 8)
  while(offset LESS size)
    file(READ "${deb}" header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 58 1 magic)
    string(SUBSTRING "${header}" 48 10 length)
    string(STRIP "${length}" length)
    if(NOT magic STREQUAL "`" OR NOT length MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${deb}: no archive member header at byte ${offset}")
    endif()
    math(EXPR at "${offset} + 40")
    execute_process(COMMAND dd "of=${deb}" bs=1 seek=${at} conv=notrunc status=none INPUT_FILE "${deb}.mode"
      COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR offset "${offset} + 60 + ${length} + ${length} % 2")
  endwhile()
  file(REMOVE "${deb}.mode")
endforeach()
