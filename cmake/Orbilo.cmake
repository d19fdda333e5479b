# Build helpers shared by every subsystem.

# Adds every immediate subdirectory of the current source directory that holds
# a CMakeLists.txt, in name order. A subsystem made of several libraries keeps
# one directory per library, so each can be added without touching the others.
function(orbilo_add_children)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# orbilo_add_test(NAME name SOURCES ... [LIBS ...] [QT] [GERMAN])
# A GoogleTest executable run through CTest. Every test runs in its own
# temporary directory with HOME and the XDG directories pointed there (the
# sandbox main in tests/support); QT selects the main that creates a
# QApplication on the offscreen platform. GERMAN registers every test of the
# binary a second time, named with the suffix ".de_DE", run with LC_ALL and
# LANG set to de_DE.UTF-8 as on our users' desktops (the test mains take the
# locale from the environment, as the program does).
function(orbilo_add_test)
  cmake_parse_arguments(T "QT;GERMAN" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_QT)
    target_link_libraries(${T_NAME} PRIVATE orbilo_qt_test_main)
  else()
    target_link_libraries(${T_NAME} PRIVATE orbilo_test_main)
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  # The environment (offscreen platform, sandbox) is set up by the test mains
  # themselves, so a test binary run by hand behaves as under CTest.
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS ${T_NAME})
  if(T_GERMAN)
    # The discovery script flattens a list-valued property, so the two
    # variables are set by a CTest include file that runs after the
    # discovered tests are known (the list is named by TEST_LIST).
    gtest_discover_tests(${T_NAME}
      DISCOVERY_TIMEOUT 60
      TEST_SUFFIX .de_DE
      TEST_LIST ${T_NAME}_german_tests
      PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS ${T_NAME})
    set(env_file "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_german_env.cmake")
    file(WRITE "${env_file}"
         "foreach(test IN LISTS ${T_NAME}_german_tests)\n"
         "  set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT\n"
         "    \"LC_ALL=de_DE.UTF-8;LANG=de_DE.UTF-8\")\n"
         "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${env_file}")
  endif()
endfunction()
