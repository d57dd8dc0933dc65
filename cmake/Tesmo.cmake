# Helpers shared by the folders' CMakeLists.txt files.

# Adds sources (relative to the calling folder) to the program library `tesmo_program`.
function(tesmo_program_sources)
  foreach(src ${ARGN})
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY TESMO_PROGRAM_SOURCES ${abs})
  endforeach()
endfunction()

# The program library: everything of tesmo but the hosts and main(). It is written against the
# toolkit-free platform core only.
function(tesmo_create_program_library)
  get_property(srcs GLOBAL PROPERTY TESMO_PROGRAM_SOURCES)
  add_library(tesmo_program STATIC ${srcs})
  target_link_libraries(tesmo_program PUBLIC tesmo_platform_core)
endfunction()

# tesmo_add_test(NAME name SOURCES a.cpp b.cpp [LIBS lib ...] [PROGRAM])
# One GoogleTest executable; its tests are registered with CTest one by one. PROGRAM: the tests
# drive the whole program (tesmo_app), may run the `tesmo` binary (TESMO_EXE) and open the
# generated examples.
function(tesmo_add_test)
  cmake_parse_arguments(T "PROGRAM" "NAME" "SOURCES;LIBS" ${ARGN})
  find_package(GTest REQUIRED)
  include(GoogleTest)
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE
    TESMO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TESMO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(T_PROGRAM)
    target_link_libraries(${T_NAME} PRIVATE tesmo_app)
    target_compile_definitions(${T_NAME} PRIVATE TESMO_EXE="$<TARGET_FILE:tesmo>"
      TESMO_HELP_BESIDE_PROGRAM="$<TARGET_FILE_DIR:tesmo>/tesmo.html")
    add_dependencies(${T_NAME} tesmo examples)
  endif()
  # Tests never write into the user's own data folder (recovery files and the like).
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-data-home)
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-data-home")
endfunction()

# tesmo_add_fuzzer(NAME name SOURCES a.cpp [LIBS lib ...] CORPUS dir [SECONDS n])
# A libFuzzer target, and a CTest test that runs it for a bounded time on its seed corpus
# (kept in the repository) with a scratch copy, so found inputs do not land in the sources.
function(tesmo_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;CORPUS;SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT F_SECONDS)
    set(F_SECONDS 20)
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}-corpus)
  add_test(NAME ${F_NAME}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
            ${CMAKE_SOURCE_DIR}/scripts/fuzz-one $<TARGET_FILE:${F_NAME}>
            ${CMAKE_CURRENT_SOURCE_DIR}/${F_CORPUS} ${work} ${F_SECONDS})
endfunction()
