# Request families, rule download and partner adapters of the approval link.
set(_fam ${PROJECT_SOURCE_DIR}/approval_link/families)
add_library(draskel_families_test STATIC
  ${_fam}/FamilyFields.cpp ${_fam}/CardVariantRequests.cpp ${_fam}/PointRequest.cpp
  ${_fam}/DebitRequest.cpp ${_fam}/CashBillRequest.cpp ${_fam}/BillRequest.cpp
  ${_fam}/DownloadRequest.cpp ${_fam}/InquiryRequest.cpp ${_fam}/MemberShipRequest.cpp
  ${_fam}/TaxiRequest.cpp ${_fam}/RuleRequest.cpp)
target_include_directories(draskel_families_test PUBLIC ${PROJECT_SOURCE_DIR})
quorin_test(draskel_family_tests SOURCES FamilyRequestTests.cpp
  LIBS draskel_families_test LABELS unit)
target_include_directories(draskel_family_tests PRIVATE ${PROJECT_SOURCE_DIR})
