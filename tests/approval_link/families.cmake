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

# The download and partner fuzzer needs clang's libFuzzer; it is built and
# run briefly as a test of its own (QUORIN_FUZZ_SECONDS, default 10 s).
find_program(QUORIN_CLANGXX clang++)
if(QUORIN_CLANGXX)
  add_test(NAME draskel_family_fuzz
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/run_family_fuzz.sh ${PROJECT_SOURCE_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/family_fuzz)
  set_tests_properties(draskel_family_fuzz PROPERTIES LABELS unit TIMEOUT 300)
endif()

# The settings dialog's terminal download (VanGB 5) against the simulator.
if(TARGET quorin_core_forms)
  quorin_test(draskel_settings_download_tests SOURCES SettingsDownloadTests.cpp
    LIBS quorin_core_forms quorin_core Draskel vanhost_core Qt6::Widgets LABELS peer TIMEOUT 60)
  target_include_directories(draskel_settings_download_tests PRIVATE ${PROJECT_SOURCE_DIR})
endif()
