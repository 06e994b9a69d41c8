# Benchmark (not a test): a whole card payment from the card button to the
# approval row and the payment row, beside the library exchange alone.
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(payments_card_bench ${CMAKE_CURRENT_LIST_DIR}/CardBench.cpp)
  target_link_libraries(payments_card_bench PRIVATE quorin_payments vanhost_core benchmark::benchmark)
endif()
