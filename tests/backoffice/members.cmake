# Member search criteria, member records and the member list export, on
# both engines.
quorin_test(backoffice_member_tests
  SOURCES MemberSearchTests.cpp
  LIBS quorin_backoffice
  LABELS sqlite pg)
target_include_directories(backoffice_member_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core)
target_sources(backoffice_member_tests PRIVATE MemberRecordTests.cpp MemberExportTests.cpp)
