# The menu-button layout editor's paging and writes, and what the sale
# screen loads of them, on both engines.
quorin_test(backoffice_menu_layout_tests
  SOURCES MenuLayoutTests.cpp
  LIBS quorin_backoffice quorin_sale
  LABELS sqlite pg)
target_include_directories(backoffice_menu_layout_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
