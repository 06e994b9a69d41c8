# The campaign rule-file encoder: golden bytes, an independent decoder
# (libtasn1), gzip+base64 and the command line.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TASN1 REQUIRED IMPORTED_TARGET libtasn1)
quorin_test(rulefile_encoder_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RuleFileEncoderTests.cpp
  LIBS vtf_encoder vantri_static PkgConfig::TASN1
  LABELS unit)
add_dependencies(rulefile_encoder_tests vtfenc)
