# The back-office page's own program, where the web engine is installed, and
# a stand-in launcher that shows it.
if(TARGET quorin-webpage)
  add_executable(quorin-page-terminal PageTerminal.cpp)
  target_link_libraries(quorin-page-terminal PRIVATE quorin_core_forms quorin_core)
  quorin_test(core_webpage_tests
    SOURCES WebPageTests.cpp
    LIBS quorin_webpage_view Qt6::Network
    LABELS gui
    ENV QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox
    TIMEOUT 120)
  add_dependencies(core_webpage_tests quorin-webpage quorin-page-terminal)
endif()
