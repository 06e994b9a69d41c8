# Benchmark (not a test): a card approval against the simulator beside a bare
# TCP exchange of the same bytes, and building a request alone.
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(approval_link_bench ${CMAKE_CURRENT_SOURCE_DIR}/ExchangeBench.cpp)
  target_link_libraries(approval_link_bench PRIVATE draskel_core vanhost_core benchmark::benchmark)
endif()
