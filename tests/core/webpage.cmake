# The back-office page's own program, where the web engine is installed.
if(TARGET quorin-webpage)
  quorin_test(core_webpage_tests
    SOURCES WebPageTests.cpp
    LIBS quorin_webpage_view Qt6::Network
    LABELS gui
    ENV QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox
    TIMEOUT 120)
  add_dependencies(core_webpage_tests quorin-webpage)
endif()
