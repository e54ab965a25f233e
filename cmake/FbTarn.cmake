# Helpers shared by every folder's CMakeLists.txt.

macro(fbtarn_add_subdirectories)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endmacro()

# A file the build writes beside the executables with a tool of its own (`tool OUTPUT`), made
# whenever the tool changes: BlankDB.bin, Holidays.txt.
function(fbtarn_file_beside_executables target tool file)
  set(out ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${file})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:${tool}> ${out}
    DEPENDS ${tool}
    COMMENT "Writing ${file}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${out})
endfunction()

# A logic target holds rules and data, never widgets. It may use QtCore, QtSql and QtNetwork.
# fbtarn_check_logic_targets() at the end of the top-level file fails the configuration when
# one of them reaches Qt6::Widgets, directly or through another of our targets.
function(fbtarn_logic_target target)
  set_property(GLOBAL APPEND PROPERTY FBTARN_LOGIC_TARGETS ${target})
endfunction()

# A forms target of the client: linked into the FbTarn executable.
function(fbtarn_client_forms target)
  set_property(GLOBAL APPEND PROPERTY FBTARN_CLIENT_FORMS ${target})
endfunction()

function(_fbtarn_links_widgets target out visited)
  if(NOT TARGET ${target})
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  get_target_property(aliased ${target} ALIASED_TARGET)
  if(aliased)
    set(target ${aliased})
  endif()
  if(target STREQUAL "Qt6::Widgets" OR target STREQUAL "Qt::Widgets" OR target STREQUAL "Qt6::PrintSupport")
    set(${out} "${target}" PARENT_SCOPE)
    return()
  endif()
  get_target_property(imported ${target} IMPORTED)
  if(imported)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  list(FIND visited ${target} seen)
  if(NOT seen EQUAL -1)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  list(APPEND visited ${target})
  get_target_property(libs ${target} LINK_LIBRARIES)
  get_target_property(ilibs ${target} INTERFACE_LINK_LIBRARIES)
  foreach(lib IN LISTS libs ilibs)
    if(lib AND NOT lib MATCHES "NOTFOUND$" AND NOT lib MATCHES "^\\$<")
      _fbtarn_links_widgets(${lib} found "${visited}")
      if(found)
        set(${out} "${target} -> ${found}" PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

function(fbtarn_check_logic_targets)
  get_property(targets GLOBAL PROPERTY FBTARN_LOGIC_TARGETS)
  foreach(t IN LISTS targets)
    _fbtarn_links_widgets(${t} found "")
    if(found)
      message(FATAL_ERROR "Logic target ${t} links a widget library: ${found}")
    endif()
  endforeach()
endfunction()

# One GoogleTest executable per area. tests/support/TestMain.cpp makes every test run headless
# (offscreen) with leak detection off and tells it where the built programs are.
function(fbtarn_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} fbtarn_testsupport GTest::gtest GTest::gmock)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT})
endfunction()

# A logic target whose commands fbtarn-cli offers (its cmd_*.cpp file lives in cli/).
function(fbtarn_cli_uses target)
  set_property(GLOBAL APPEND PROPERTY FBTARN_CLI_LIBS ${target})
endfunction()
