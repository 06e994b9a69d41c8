# The reply fuzzer needs clang's libFuzzer; it is built and run briefly as a
# test of its own (QUORIN_FUZZ_SECONDS sets how long; default 10 s).
find_program(QUORIN_CLANGXX clang++)
if(QUORIN_CLANGXX)
  get_filename_component(quorin_root ${CMAKE_CURRENT_SOURCE_DIR}/../.. ABSOLUTE)
  add_test(NAME approval_link_reply_fuzz
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/run_reply_fuzz.sh ${quorin_root}
            ${CMAKE_CURRENT_BINARY_DIR}/reply_fuzz)
  set_tests_properties(approval_link_reply_fuzz PROPERTIES LABELS unit TIMEOUT 300)
endif()
