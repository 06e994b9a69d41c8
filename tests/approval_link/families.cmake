# Request families, rule download and partner adapters of the approval link.
quorin_test(draskel_family_tests SOURCES FamilyRequestTests.cpp RuleDownloadTests.cpp
  PartnerAdapterTests.cpp
  LIBS draskel_core LABELS unit)
target_include_directories(draskel_family_tests PRIVATE ${PROJECT_SOURCE_DIR})
