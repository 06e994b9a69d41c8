# A short libFuzzer run over the rule-file decoder, seeded with encoder
# files. It needs clang with libFuzzer; without it there is no such test.
find_program(QUORIN_CLANGXX NAMES clang++ clang++-14)
if(QUORIN_CLANGXX AND NOT DEFINED QUORIN_LIBFUZZER_WORKS)
  set(probe_dir ${CMAKE_BINARY_DIR}/fuzz/probe)
  file(WRITE ${probe_dir}/probe.cpp
    "extern \"C\" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n")
  execute_process(
    COMMAND ${QUORIN_CLANGXX} -fsanitize=fuzzer,address,undefined ${probe_dir}/probe.cpp -o ${probe_dir}/probe
    RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
  if(probe_result EQUAL 0)
    set(QUORIN_LIBFUZZER_WORKS ON CACHE INTERNAL "clang can build libFuzzer targets")
  else()
    set(QUORIN_LIBFUZZER_WORKS OFF CACHE INTERNAL "clang can build libFuzzer targets")
  endif()
endif()
if(QUORIN_CLANGXX AND QUORIN_LIBFUZZER_WORKS)
  set(fuzz_sources
    ${CMAKE_CURRENT_LIST_DIR}/DecoderFuzz.cpp
    ${PROJECT_SOURCE_DIR}/rule_engine/RuleFileTlv.cpp
    ${PROJECT_SOURCE_DIR}/rule_engine/RuleWalk.cpp
    ${PROJECT_SOURCE_DIR}/rule_engine/Errors.cpp
    ${PROJECT_SOURCE_DIR}/rule_engine/Texts.cpp
    ${PROJECT_SOURCE_DIR}/rule_engine/EngineState.cpp
    ${PROJECT_SOURCE_DIR}/rule_engine/EngineLog.cpp
    ${PROJECT_SOURCE_DIR}/rule_engine/Routines.cpp
    ${PROJECT_SOURCE_DIR}/rule_engine/Terminal.cpp
    ${PROJECT_SOURCE_DIR}/text/Cp949.cpp)
  set(fuzz_bin ${CMAKE_BINARY_DIR}/bin/vtf_decoder_fuzz)
  add_custom_command(OUTPUT ${fuzz_bin}
    COMMAND ${QUORIN_CLANGXX} -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined
            -I${PROJECT_SOURCE_DIR} ${fuzz_sources} -ldl -o ${fuzz_bin}
    DEPENDS ${fuzz_sources}
    COMMENT "Building the rule-file decoder fuzzer")
  set(fuzz_seeds ${CMAKE_BINARY_DIR}/fuzz/vtf_seeds)
  set(demo_desc ${PROJECT_SOURCE_DIR}/tools/rulefile/demo/demo-campaign.txt)
  add_custom_command(OUTPUT ${fuzz_seeds}/demo.vtf
    COMMAND ${CMAKE_COMMAND} -E make_directory ${fuzz_seeds}
    COMMAND vtfenc -o ${fuzz_seeds}/demo.vtf ${demo_desc}
    DEPENDS vtfenc ${demo_desc})
  add_custom_target(vtf_decoder_fuzz ALL DEPENDS ${fuzz_bin} ${fuzz_seeds}/demo.vtf)
  # A private copy of the corpus so the run never grows the seed folder.
  add_test(NAME rule_file_decoder_fuzz
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            sh -c "rm -rf ${CMAKE_BINARY_DIR}/fuzz/run && cp -r ${fuzz_seeds} ${CMAKE_BINARY_DIR}/fuzz/run && \
exec ${fuzz_bin} -runs=30000 -max_total_time=15 -max_len=6000 ${CMAKE_BINARY_DIR}/fuzz/run")
  set_tests_properties(rule_file_decoder_fuzz PROPERTIES LABELS unit TIMEOUT 120)
endif()
