# Cash float and day closing: the report bytes and the keypads without a
# database, the figures and writes on both engines, and the two forms.
quorin_test(backoffice_close_unit_tests
  SOURCES CloseReportTests.cpp
  LIBS quorin_backoffice
  LABELS unit)

quorin_test(backoffice_close_db_tests
  SOURCES CloseSaleTests.cpp SaleReadyTests.cpp
  LIBS quorin_backoffice
  LABELS sqlite pg
  TIMEOUT 240)
target_include_directories(backoffice_close_db_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)

quorin_test(backoffice_close_forms_tests
  SOURCES CloseFormsTests.cpp
  LIBS quorin_backoffice_forms quorin_backoffice quorin_core_forms quorin_core
  LABELS gui
  ENV QUORIN_NO_WEBENGINE=1)
target_include_directories(backoffice_close_forms_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
