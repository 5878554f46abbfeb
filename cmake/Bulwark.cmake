# Shared build rules: warning flags, floating-point model and the helpers that
# turn one source folder into one library and one test folder into one test
# executable.

add_library(bulwark_options INTERFACE)
target_compile_options(bulwark_options INTERFACE
  -Wall -Wextra -ffp-contract=off -fno-fast-math
  $<$<BOOL:${BULWARK_WERROR}>:-Werror>)
target_include_directories(bulwark_options INTERFACE ${CMAKE_SOURCE_DIR}/src)
if(BULWARK_SANITIZE)
  target_compile_options(bulwark_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(bulwark_options INTERFACE -fsanitize=address,undefined)
endif()

# bulwark_library(NAME FOLDER [DEPS ...])
# Every .cpp directly in src/FOLDER becomes part of the static library NAME.
function(bulwark_library name folder)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  if(_sources)
    add_library(${name} STATIC ${_sources})
    target_link_libraries(${name} PUBLIC bulwark_options ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE bulwark_options ${ARGN})
  endif()
endfunction()

# bulwark_test(NAME FOLDER [DEPS ...])
# Every .cpp in tests/FOLDER becomes one GoogleTest executable, registered with ctest.
function(bulwark_test name folder)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  add_executable(${name} ${_sources})
  target_link_libraries(${name} PRIVATE bulwark_options GTest::gtest GTest::gmock GTest::gtest_main ${ARGN})
  target_compile_definitions(${name} PRIVATE
    BULWARK_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    BULWARK_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
