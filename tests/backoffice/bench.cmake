# Benchmark (not a test): the daily paths of a store grown from 10^3 to 10^5
# (10^6) bills, and the member list, beside their bare SQL. scripts/bench
# runs every *_bench program of the build.
add_executable(store_growth_bench ${CMAKE_CURRENT_LIST_DIR}/StoreGrowthBench.cpp)
target_link_libraries(store_growth_bench PRIVATE quorin_backoffice)
# The export's floor writes its cells straight through libxlsxwriter.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
target_link_libraries(store_growth_bench PRIVATE PkgConfig::XLSXWRITER)
