# quorin_test(NAME SOURCES... LIBS ... LABELS ...)
# One GoogleTest executable; every test in it is registered with CTest under
# the given labels (unit, gui, sqlite, pg, device, peer).
function(quorin_test name)
  cmake_parse_arguments(QT "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV;PROPERTIES" ${ARGN})
  add_executable(${name} ${QT_SOURCES} ${QT_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${QT_LIBS} GTest::gtest GTest::gtest_main)
  # Tests find the stand-ins in their own folder (QUORIN_STANDIN_DIR).
  if(TARGET quorin_standins)
    add_dependencies(${name} quorin_standins)
  endif()
  target_compile_definitions(${name} PRIVATE
    QUORIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QUORIN_BINARY_DIR="${PROJECT_BINARY_DIR}"
    QUORIN_BIN_DIR="${PROJECT_BINARY_DIR}/bin"
    QUORIN_STANDIN_DIR="${QUORIN_STANDIN_DIR}")
  if(NOT QT_TIMEOUT)
    set(QT_TIMEOUT 120)
  endif()
  set(env QT_QPA_PLATFORM=offscreen ${QT_ENV})
  # Test names without parameter values: a value printed as raw bytes would
  # give names that differ from build to build.
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    PROPERTIES TIMEOUT ${QT_TIMEOUT} ${QT_PROPERTIES})
  # Labels and environment are lists, which the discovery step would split
  # into separate properties; set them from a file of our own that CTest
  # reads after the discovered test list.
  set(props ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  file(WRITE ${props}
    "foreach(t IN LISTS ${name}_TESTS)\n"
    "  set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${QT_LABELS}\" ENVIRONMENT \"${env}\")\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${props})
endfunction()

# quorin_c_library(NAME VERSION_SCRIPT file SOURCES...)
# A shared library with C exports only; the version script keeps every other
# symbol local so callers see exactly the system's names.
function(quorin_c_library name)
  cmake_parse_arguments(QL "" "VERSION_SCRIPT" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${QL_SOURCES} ${QL_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${QL_LIBS})
  set_target_properties(${name} PROPERTIES PREFIX "lib" CXX_VISIBILITY_PRESET default)
  if(QL_VERSION_SCRIPT)
    target_link_options(${name} PRIVATE "-Wl,--version-script=${QL_VERSION_SCRIPT}")
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${QL_VERSION_SCRIPT})
  endif()
  target_link_options(${name} PRIVATE "-Wl,--no-undefined")
endfunction()
