# Helpers that keep every folder's CMakeLists.txt to a few lines.

# taruvo_library(NAME [CORE] [QT] DEPS lib...)
# One static library per folder, from the .cpp files in that folder and its
# sub-folders by subject (a ui/ sub-folder is a library of its own).
function(taruvo_library name)
  cmake_parse_arguments(ARG "CORE;QT" "" "DEPS" ${ARGN})
  taruvo_sources_below(sources "*.cpp")
  taruvo_sources_below(headers "*.h")
  add_library(taruvo_${name} STATIC ${sources} ${headers})
  target_include_directories(taruvo_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(taruvo_${name} PUBLIC ${ARG_DEPS})
  if(ARG_CORE)
    set_property(GLOBAL APPEND PROPERTY TARUVO_CORE_LIBS taruvo_${name})
  endif()
  if(ARG_QT)
    set_target_properties(taruvo_${name} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# taruvo_sources_below(VAR PATTERN)
# The files matching PATTERN in the current source folder and its sub-folders,
# leaving out every sub-folder with a CMakeLists.txt of its own (ui/, app/core/:
# a library or test program of its own).
function(taruvo_sources_below var pattern)
  set(here ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${here}/${pattern})
  file(GLOB_RECURSE own_lists ${here}/*/CMakeLists.txt)
  foreach(list_file IN LISTS own_lists)
    get_filename_component(other ${list_file} DIRECTORY)
    list(FILTER found EXCLUDE REGEX "^${other}/")
  endforeach()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# taruvo_test_folder(LIB [extra libs...])
# All *Test.cpp files of the current tests folder and its sub-folders by
# subject (not those with a CMakeLists.txt of their own) become one test program
# linked only against the library they test (and the test support code).
function(taruvo_test_folder lib)
  taruvo_test_program(${lib} GTest::gtest_main ${ARGN})
endfunction()

# taruvo_qt_test_folder(LIB [extra libs...])
# Like taruvo_test_folder for a Qt library: the test program's main creates
# the QApplication (offscreen unless QT_QPA_PLATFORM says otherwise).
function(taruvo_qt_test_folder lib)
  taruvo_test_program(${lib} taruvo_qttestsupport ${ARGN})
endfunction()

# The common part of the two above; `main` is the library that supplies main().
function(taruvo_test_program lib main)
  taruvo_sources_below(sources "*Test.cpp")
  if(NOT sources)
    return()
  endif()
  set(exe taruvo_${lib}_tests)
  add_executable(${exe} ${sources})
  target_link_libraries(${exe} PRIVATE taruvo_${lib} taruvo_testsupport ${ARGN}
    GTest::gtest GTest::gmock ${main})
  gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TZ=Asia/Tokyo;QT_QPA_PLATFORM=offscreen")
endfunction()

# taruvo_program_files(TARGET)
# The files the program reads from its own folder (the program folder: the
# folder of the executable), such as DefTypes.txt, are copied beside the
# executable after every build and installed beside it.
function(taruvo_program_files target)
  set(files ${CMAKE_SOURCE_DIR}/resources/DefTypes.txt)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${files} $<TARGET_FILE_DIR:${target}>)
  install(FILES ${files} DESTINATION bin)
endfunction()
