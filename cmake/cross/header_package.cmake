# SPDX-License-Identifier: MIT
# A header-only package of the build machine for a cross build: its headers
# alone are put in a folder of the build, since adding /usr/include would
# give the cross compiler the host's C library headers.
function(quorvel_host_headers target)
  set(folder ${CMAKE_BINARY_DIR}/host-headers)
  foreach(header IN LISTS ARGN)
    if(NOT EXISTS ${folder}/${header})
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK /usr/include/${header} ${folder}/${header} SYMBOLIC)
    endif()
  endforeach()
  if(NOT TARGET ${target})
    add_library(${target} INTERFACE IMPORTED)
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${folder})
  endif()
endfunction()
