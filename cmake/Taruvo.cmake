# Helpers that keep every folder's CMakeLists.txt to a few lines.

# taruvo_unity(TARGET)
# With TARUVO_UNITY, the target's .cpp files are compiled in batches of
# TARUVO_UNITY_BATCH: each batch is one generated file that includes them by
# their path under the source folder. The paths are relative (CMake's own
# unity build writes absolute ones), so that ccache, which makes the source
# folder relative, serves a batch to any clone. The files stay in the target
# as headers, for editors.
set(TARUVO_UNITY_BATCH 16)
function(taruvo_unity target)
  if(NOT TARUVO_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(SORT sources)
  list(LENGTH sources count)
  if(count LESS 2)
    return()
  endif()
  set(batches "")
  set(text "")
  set(inBatch 0)
  set(index 0)
  foreach(src IN LISTS sources)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    # A file may need lines around its include (TARUVO_UNITY_BEFORE and
    # TARUVO_UNITY_AFTER), such as the fuzz harnesses' renamed entry point.
    get_source_file_property(before ${src} TARUVO_UNITY_BEFORE)
    get_source_file_property(after ${src} TARUVO_UNITY_AFTER)
    if(before)
      string(APPEND text "${before}\n")
    endif()
    string(APPEND text "#include \"${rel}\"\n")
    if(after)
      string(APPEND text "${after}\n")
    endif()
    math(EXPR inBatch "${inBatch} + 1")
    if(inBatch EQUAL TARUVO_UNITY_BATCH)
      set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity_${index}.cpp)
      file(CONFIGURE OUTPUT ${file} CONTENT "${text}")
      list(APPEND batches ${file})
      math(EXPR index "${index} + 1")
      set(text "")
      set(inBatch 0)
    endif()
  endforeach()
  if(inBatch GREATER 0)
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity_${index}.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT "${text}")
    list(APPEND batches ${file})
  endif()
  set_source_files_properties(${sources} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batches})
endfunction()

# taruvo_library(NAME [CORE] [QT] DEPS lib...)
# One static library per folder, from the .cpp files in that folder and its
# sub-folders by subject (a ui/ sub-folder is a library of its own), except
# a program's main.cpp.
function(taruvo_library name)
  cmake_parse_arguments(ARG "CORE;QT" "" "DEPS" ${ARGN})
  taruvo_sources_below(sources "*.cpp")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  taruvo_sources_below(headers "*.h")
  add_library(taruvo_${name} STATIC ${sources} ${headers})
  taruvo_unity(taruvo_${name})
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
# leaving out every sub-folder with a CMakeLists.txt of its own (ui/, appcore/:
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
  taruvo_test_program(${lib} taruvo_testmain ${ARGN})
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
  taruvo_unity(${exe})
  target_link_libraries(${exe} PRIVATE taruvo_${lib} taruvo_testsupport ${ARGN}
    GTest::gtest GTest::gmock ${main})
  # Each test is a CTest test of its own, answered from the program's batch
  # runs when TARUVO_TEST_BATCHES=1 (scripts/gtest-batch.sh): up to four
  # batches a program, so that the long tests of a large program spread over
  # several processes and cores.
  set(batcher ${CMAKE_SOURCE_DIR}/scripts/gtest-batch.sh)
  set(results ${CMAKE_CURRENT_BINARY_DIR}/${exe}.batches)
  list(LENGTH sources files)
  math(EXPR batches "(${files} + 1) / 2")
  if(batches GREATER 4)
    set(batches 4)
  endif()
  math(EXPR last "${batches} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${exe}.batch${index}
      COMMAND ${batcher} run $<TARGET_FILE:${exe}> ${results} ${index} ${batches})
    # PROCESSORS 2: a batch keeps a core busy, and scripts/test.sh runs two
    # CTest slots a core, for the tests that mostly wait.
    set_tests_properties(${exe}.batch${index} PROPERTIES FIXTURES_SETUP ${exe}.batches TIMEOUT 900
      PROCESSORS 2)
  endforeach()
  set_target_properties(${exe} PROPERTIES CROSSCOMPILING_EMULATOR "${batcher};check;${results}")
  # The script gives the tests their environment (TZ, QT_QPA_PLATFORM): the
  # discovered tests' properties are one flat list, where an ENVIRONMENT of
  # two variables would lose its second one and every property after it.
  gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60 PROPERTIES FIXTURES_REQUIRED ${exe}.batches)
endfunction()

# The program folder of an installed Taruvo: the executable and the files it
# reads from its own folder; bin/taruvo links to the executable there.
set(TARUVO_PROGRAM_DIR lib/taruvo)

# taruvo_program_files(TARGET)
# The files the program reads from its own folder (the program folder: the
# folder of the executable), such as DefTypes.txt, are copied beside the
# executable after every build and installed beside it.
function(taruvo_program_files target)
  set(files ${CMAKE_SOURCE_DIR}/resources/DefTypes.txt)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${files} $<TARGET_FILE_DIR:${target}>)
  install(FILES ${files} DESTINATION ${TARUVO_PROGRAM_DIR})
endfunction()
