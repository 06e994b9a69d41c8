# The embedded back-office page, where the web engine is installed.
find_package(Qt6 QUIET COMPONENTS WebEngineWidgets)
if(TARGET Qt6::WebEngineWidgets AND TARGET quorin_webpage)
  quorin_test(core_webpage_tests
    SOURCES WebPageTests.cpp
    LIBS quorin_core_forms quorin_core Qt6::WebEngineWidgets
    LABELS gui
    ENV QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox
    TIMEOUT 120)
  add_dependencies(core_webpage_tests quorin_webpage)
endif()
