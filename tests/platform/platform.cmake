# Linux layers: single instance, clock.
add_executable(single_instance_probe SingleInstanceProbe.cpp)
target_link_libraries(single_instance_probe PRIVATE quorin_platform)
quorin_test(platform_tests
  SOURCES PlatformTests.cpp
  LIBS quorin_platform Qt6::Core
  LABELS unit)
add_dependencies(platform_tests single_instance_probe)
