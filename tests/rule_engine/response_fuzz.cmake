# The loyalty response fuzzer needs clang's libFuzzer; it is built and run
# briefly as a test of its own (QUORIN_FUZZ_SECONDS sets how long; default 10 s).
find_program(QUORIN_CLANGXX clang++)
if(QUORIN_CLANGXX)
  add_test(NAME vantri_response_fuzz
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_response_fuzz.sh ${PROJECT_SOURCE_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/response_fuzz)
  set_tests_properties(vantri_response_fuzz PROPERTIES LABELS unit TIMEOUT 300)
endif()
