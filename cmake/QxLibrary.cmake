# qx_folder_library(<name> <dir> LIBS <deps...> [SUBDIRS <sub-folders...>] [EXCLUDE <file names...>])
# Builds every .cpp in <dir> (not below) into one static library, together
# with every .cpp of the sub-folders named after SUBDIRS (parts of the same
# library kept apart for reading; any other sub-folder is a library of its
# own), except the files named after EXCLUDE. A folder with no sources yet
# becomes an interface library so that dependants still link.
function(qx_folder_library name dir)
  cmake_parse_arguments(ARG "" "" "LIBS;SUBDIRS;EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${dir}/*.h)
  foreach(sub ${ARG_SUBDIRS})
    file(GLOB sub_srcs CONFIGURE_DEPENDS ${dir}/${sub}/*.cpp)
    file(GLOB sub_hdrs CONFIGURE_DEPENDS ${dir}/${sub}/*.h)
    list(APPEND srcs ${sub_srcs})
    list(APPEND hdrs ${sub_hdrs})
  endforeach()
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM srcs ${dir}/${excluded}.cpp)
    list(REMOVE_ITEM hdrs ${dir}/${excluded}.h)
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs} ${hdrs})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()
