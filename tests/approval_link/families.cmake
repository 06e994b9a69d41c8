# Request families, rule download and partner adapters of the approval link.
quorin_test(draskel_family_tests SOURCES FamilyRequestTests.cpp RuleDownloadTests.cpp
  PartnerAdapterTests.cpp
  LIBS draskel_core LABELS unit)
target_include_directories(draskel_family_tests PRIVATE ${PROJECT_SOURCE_DIR})

# Through the exported names against the simulator; the partner adapters
# encrypt with the stand-in found next to the library.
quorin_test(draskel_family_flow_tests SOURCES FamilyFlowTests.cpp
  LIBS Draskel vanhost_core LABELS peer TIMEOUT 60)
target_include_directories(draskel_family_flow_tests PRIVATE ${PROJECT_SOURCE_DIR})
add_dependencies(draskel_family_flow_tests Tv3des)
