# One static library per folder of the program. Sources are the folder's .cpp
# files but an executable's main.cpp; every library sees the repository root as its include root, so code
# includes "platform/plat.h", "synth/...", and so on. A folder that holds only
# headers so far becomes an interface library.
function(tembrel_add_folder_library name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
  endif()
endfunction()

# Links a folder library with the libraries it uses, whichever kind it is.
function(tembrel_link_folder_library name)
  get_target_property(kind ${name} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${name} INTERFACE ${ARGN})
  else()
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endfunction()

# The folder libraries stand in layers, each linking only the ones below it, so
# the link has no cycle. Fails the configuration when one links upward.
function(tembrel_check_layers)
  set(layers tembrel_platform tembrel_data tembrel_synth tembrel_app tembrel_library)
  foreach(lib IN LISTS layers)
    list(FIND layers ${lib} level)
    get_target_property(kind ${lib} TYPE)
    if(kind STREQUAL "INTERFACE_LIBRARY")
      get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(deps ${lib} LINK_LIBRARIES)
    endif()
    foreach(dep IN LISTS deps)
      list(FIND layers "${dep}" dep_level)
      if(dep_level GREATER_EQUAL level)
        message(FATAL_ERROR "${lib} links ${dep}, which is not a layer below it")
      endif()
    endforeach()
  endforeach()
endfunction()
