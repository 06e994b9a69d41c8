# Rule engine tests link the engine's objects statically to reach its
# internals; the shared library's exports are checked through dlopen.
add_library(vt_fake_time SHARED ${CMAKE_CURRENT_LIST_DIR}/FakeTerminalLibrary.cpp)

quorin_test(rule_engine_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ErrorTableTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RoutinesTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RuleFileTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RuleStoreTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoadTests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EngineFixture.cpp
  LIBS vantri_static vtf_encoder quorin_text
  LABELS unit)
add_dependencies(rule_engine_tests vt_fake_time Vantri Vantri_TIME)

# Benchmark (reports only; not a test).
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(rule_engine_bench ${CMAKE_CURRENT_LIST_DIR}/LoadBench.cpp)
  target_link_libraries(rule_engine_bench PRIVATE vantri_static vtf_encoder benchmark::benchmark)
  target_compile_definitions(rule_engine_bench PRIVATE QUORIN_BIN_DIR="${PROJECT_BINARY_DIR}/bin")
  add_dependencies(rule_engine_bench vt_fake_time)
endif()
