# Shapes that repeat across the tree: a shared library made of every source in
# its folders, a test program per area, a benchmark program.

# trovik_library(<target> [DIRS d...] LIBS l...)
function(trovik_library name)
  cmake_parse_arguments(A "" "" "DIRS;LIBS" ${ARGN})
  if(NOT A_DIRS)
    set(A_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(srcs)
  foreach(d ${A_DIRS})
    file(GLOB s CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.h)
    list(APPEND srcs ${s})
  endforeach()
  add_library(${name} SHARED ${srcs})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
endfunction()

# trovik_test(<target> [GUI] LIBS l...): every .cpp of the folder, with our
# test main (temporary HOME, offscreen platform); one ctest entry per case.
function(trovik_test name)
  cmake_parse_arguments(A "GUI" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${srcs})
  if(A_GUI)
    target_link_libraries(${name} PRIVATE trovik_testmain_gui)
  else()
    target_link_libraries(${name} PRIVATE trovik_testmain)
  endif()
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# trovik_bench(<target> LIBS l...): one Google Benchmark program per source file set.
function(trovik_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${A_LIBS})
endfunction()
