quorin_test(text_tests SOURCES TextTests.cpp LIBS quorin_text LABELS unit)
