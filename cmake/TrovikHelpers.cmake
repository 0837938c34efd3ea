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

# What every test's environment gets besides its own: under ThreadSanitizer
# the suppressions of the reports that lie wholly in Qt, glib and D-Bus, which
# are built without it (the programs the tests start read them too). After a
# test started a program (QProcess), the checker takes the test for a child of
# a fork made while threads ran: it must not end it for the threads it starts.
# Under AddressSanitizer the leak checker's suppressions of the system
# libraries' own allocations, read by the started programs as well.
set(TROVIK_TEST_ENV_CHANGES "")
if(TROVIK_TSAN)
  set(TROVIK_TEST_ENV_CHANGES "TSAN_OPTIONS=string_append: \
suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp die_after_fork=0")
endif()
if(TROVIK_ASAN)
  set(TROVIK_TEST_ENV_CHANGES
      "LSAN_OPTIONS=string_append: suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
endif()
# The environment properties of a GoogleTest program's tests (one value each:
# gtest_discover_tests cannot pass a list).
set(TROVIK_TEST_PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
if(TROVIK_TEST_ENV_CHANGES)
  list(APPEND TROVIK_TEST_PROPERTIES ENVIRONMENT_MODIFICATION "${TROVIK_TEST_ENV_CHANGES}")
endif()

# trovik_test_env(<test>...): tests made with add_test get the changes.
function(trovik_test_env)
  if(TROVIK_TEST_ENV_CHANGES)
    set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT_MODIFICATION ${TROVIK_TEST_ENV_CHANGES})
  endif()
endfunction()

# trovik_test(<target> [GUI] LIBS l... [FIXTURE f] [TIMEOUT s]): every .cpp of the folder,
# with our test main (temporary HOME, offscreen platform); one ctest entry per
# case, and one more, Whole.<target>, that runs every case in one process, so
# that a case leaving process-wide state behind fails a later one there.
# FIXTURE names the CTest fixture (a FIXTURES_SETUP test) every case needs;
# TIMEOUT is each case's limit in seconds (300 unless given).
function(trovik_test name)
  cmake_parse_arguments(A "GUI" "FIXTURE;TIMEOUT" "LIBS" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set(fixture)
  if(A_FIXTURE)
    set(fixture FIXTURES_REQUIRED ${A_FIXTURE})
  endif()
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
    PROPERTIES ${TROVIK_TEST_PROPERTIES} TIMEOUT ${A_TIMEOUT} ${fixture})
  # Started early (a high cost): it lasts as long as all the cases together.
  add_test(NAME Whole.${name} COMMAND ${name})
  set_tests_properties(Whole.${name} PROPERTIES ${TROVIK_TEST_PROPERTIES} TIMEOUT 1800 COST 10000
                       ${fixture})
  # Under ThreadSanitizer the whole run looks for state left behind only; the
  # cases' own runs look for races. Qt starts a child with vfork semantics, in
  # the memory of the thread that starts it, and the checker's record of that
  # thread comes out of it without what the thread did before, never to be
  # handed over: a case that starts and watches a program from the test's
  # thread (test_app's) would have a later case's accesses reported as races
  # (testutil::commandRun starts a child from a thread of its own for that).
  if(TROVIK_TSAN)
    set_property(TEST Whole.${name} APPEND PROPERTY ENVIRONMENT_MODIFICATION
                 "TSAN_OPTIONS=string_append: report_bugs=0")
  endif()
endfunction()

# trovik_bench(<target> LIBS l...): one Google Benchmark program per source file set.
function(trovik_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${A_LIBS})
endfunction()

# trovik_translations(<target> [MODULE] [BASE dir] TS files...): compiles Qt .ts
# sources with lrelease into <BASE>/locale, or <BASE>/modules/locale for a
# plug-in; BASE is build/bin unless given. Each file is named
# <domain>_<locale>.ts and gives <domain>_<locale>.qm. <target> depends on them.
function(trovik_translations target)
  cmake_parse_arguments(A "MODULE" "BASE" "TS" ${ARGN})
  if(NOT A_BASE)
    set(A_BASE ${TROVIK_BIN_DIR})
  endif()
  if(A_MODULE)
    set(dest ${A_BASE}/modules/locale)
  else()
    set(dest ${A_BASE}/locale)
  endif()
  set(qms)
  foreach(ts ${A_TS})
    get_filename_component(src ${ts} ABSOLUTE)
    get_filename_component(stem ${ts} NAME_WE)
    set(qm ${dest}/${stem}.qm)
    add_custom_command(OUTPUT ${qm}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dest}
      COMMAND Qt6::lrelease -silent ${src} -qm ${qm}
      DEPENDS ${src} Qt6::lrelease
      VERBATIM)
    list(APPEND qms ${qm})
  endforeach()
  string(MD5 key "${dest}")
  string(SUBSTRING ${key} 0 8 key)
  add_custom_target(${target}_qm_${key} DEPENDS ${qms})
  add_dependencies(${target} ${target}_qm_${key})
endfunction()

# trovik_plugin(<name> [OUTPUT_DIR d] [SOURCES s...] LIBS l...): a plug-in the GUI
# core loads with dlopen: <name>.so without the "lib" prefix, in build/bin/modules
# unless OUTPUT_DIR says otherwise; every source of the folder unless SOURCES.
# EXPORT names the one function the module shows; everything else stays local.
function(trovik_plugin name)
  cmake_parse_arguments(A "" "OUTPUT_DIR;EXPORT" "SOURCES;LIBS" ${ARGN})
  if(NOT A_OUTPUT_DIR)
    set(A_OUTPUT_DIR ${TROVIK_BIN_DIR}/modules)
  endif()
  set(srcs ${A_SOURCES})
  if(NOT srcs)
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  add_library(${name} MODULE ${srcs})
  file(RELATIVE_PATH up ${A_OUTPUT_DIR} ${TROVIK_BIN_DIR})
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${A_OUTPUT_DIR}
    BUILD_RPATH "$ORIGIN;$ORIGIN/${up}")
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  if(A_EXPORT)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.exports)
    # Written only when it changes: the plug-in relinks whenever the script is newer.
    file(CONFIGURE OUTPUT ${script} CONTENT "{ global: ${A_EXPORT}; local: *; };\n")
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden
      VISIBILITY_INLINES_HIDDEN ON LINK_DEPENDS ${script})
    target_link_options(${name} PRIVATE "LINKER:--version-script=${script}")
  endif()
endfunction()

# trovik_device_plugin(<base> LOGIC s... VIEWS s... MODULE s... [TS f...]): a device
# family's plug-in from the lists of its sources, in three parts:
#   <base>_logic  how the family's answers are read: the core, the events and the
#                 families' rows only, no window (the headless tests link it);
#   <base>_views  its node-data module, tile and data views over the meter library,
#                 with the pictures of images/ built in as :/<base>_plg;
#   <base>_plg    the module the GUI core loads from modules/, showing only
#                 _<base>_plg_PlgRegister, with its translations TS in modules/locale.
function(trovik_device_plugin base)
  cmake_parse_arguments(A "" "" "LOGIC;VIEWS;MODULE;TS" ${ARGN})
  set(hidden POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  add_library(${base}_logic STATIC ${A_LOGIC})
  set_target_properties(${base}_logic PROPERTIES ${hidden})
  target_link_libraries(${base}_logic PUBLIC trovik_families trovik_core trovik_events kydb
    kycore)
  add_library(${base}_views STATIC ${A_VIEWS})
  set_target_properties(${base}_views PROPERTIES ${hidden})
  target_link_libraries(${base}_views PUBLIC ${base}_logic trovik_meter trovik_coregui kycore_gui
    Qt6::Widgets)
  file(GLOB images CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/images/*.svg)
  if(images)
    qt_add_resources(${base}_views ${base}_images PREFIX /${base}_plg
      BASE ${CMAKE_CURRENT_SOURCE_DIR}/images FILES ${images})
  endif()
  trovik_plugin(${base}_plg EXPORT _${base}_plg_PlgRegister SOURCES ${A_MODULE}
    LIBS ${base}_views ${base}_logic)
  if(A_TS)
    trovik_translations(${base}_plg MODULE TS ${A_TS})
  endif()
endfunction()
