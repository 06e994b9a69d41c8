# Benchmark (reports only; not a test): request field, decision and receipt
# text of one approval against a full rule directory.
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(vantri_bench ${CMAKE_CURRENT_LIST_DIR}/DecisionBench.cpp)
  target_link_libraries(vantri_bench PRIVATE vantri_static vtf_encoder quorin_text benchmark::benchmark)
  target_compile_definitions(vantri_bench PRIVATE QUORIN_BIN_DIR="${PROJECT_BINARY_DIR}/bin")
  add_dependencies(vantri_bench vt_fake_time)
endif()
