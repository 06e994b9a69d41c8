# Goods and categories: codes, saves, searches and the BIFF goods list, on
# both engines.
quorin_test(backoffice_goods_tests
  SOURCES GoodsTests.cpp
  LIBS quorin_backoffice
  LABELS sqlite pg)
target_include_directories(backoffice_goods_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
