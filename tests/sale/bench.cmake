# Benchmark (not a test): opening the sale screen's master data, saving a
# 30-line bill and a menu press, each beside a bare baseline of the same
# rows. scripts/bench runs every *_bench program of the build.
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(sale_bench ${CMAKE_CURRENT_SOURCE_DIR}/SaleBench.cpp)
  target_link_libraries(sale_bench PRIVATE quorin_sale benchmark::benchmark)
endif()
