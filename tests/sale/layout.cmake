# The forms of every folder laid out with the program's fonts.
quorin_test(form_layout_tests
  SOURCES LayoutTests.cpp
  LIBS quorin_sale_forms quorin_payments_forms quorin_backoffice_forms quorin_core_forms
  LABELS gui sqlite
  TIMEOUT 120)
target_include_directories(form_layout_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
qt_add_resources(form_layout_tests "fonts" PREFIX "/fonts" BASE ${PROJECT_SOURCE_DIR}/fonts
  FILES ${PROJECT_SOURCE_DIR}/fonts/substitutions.txt)
