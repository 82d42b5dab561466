# The version header every program's --version reads: build/generated/notein_version.h,
# written at every build by revision.cmake (the number of project(VERSION)
# and the source revision). On Windows each program also gets a version
# resource and a manifest that allows long paths.
set(NOTEIN_GENERATED ${CMAKE_BINARY_DIR}/generated)
add_custom_target(notein_revision
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUTPUT=${NOTEIN_GENERATED}/notein_version.h
          -DNOTEIN_VERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/revision.cmake
  BYPRODUCTS ${NOTEIN_GENERATED}/notein_version.h
  VERBATIM)
add_library(notein_version INTERFACE)
target_include_directories(notein_version INTERFACE ${NOTEIN_GENERATED})

# The libraries whose --version prints it (and what links them).
function(uses_version)
  foreach(target ${ARGN})
    target_link_libraries(${target} PUBLIC notein_version)
    add_dependencies(${target} notein_revision)
  endforeach()
endfunction()

# A Windows program's resources: what Explorer shows under Details (the
# version, the program's job) and the manifest.
function(windows_resources target description)
  if(NOT WIN32)
    return()
  endif()
  set(NOTEIN_PROGRAM ${target})
  set(NOTEIN_DESCRIPTION ${description})
  set(NOTEIN_MANIFEST ${NOTEIN_GENERATED}/long-paths.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/long-paths.manifest.in ${NOTEIN_MANIFEST} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/program.rc.in ${NOTEIN_GENERATED}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${NOTEIN_GENERATED}/${target}.rc)
endfunction()
