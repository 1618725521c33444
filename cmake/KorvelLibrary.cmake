# One static library per source folder; every .cpp of the folder belongs to it,
# so adding a class means adding its files and nothing else.
# A library publishes only its own folder; the folders below it arrive through
# the libraries it links (DEPS), so including a header of a higher layer fails
# to compile instead of waiting for a review to notice.
function(korvel_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# A library of windows: Qt Widgets, each form (.ui) beside the class that
# loads it, where AUTOUIC looks first.
function(korvel_ui_library name)
  korvel_library(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON)
  target_link_libraries(${name} PUBLIC Qt6::Widgets)
endfunction()

# One test executable per folder under tests/, discovered case by case so that
# ctest can run them in parallel. QT tests run with an application object of
# their own (under the offscreen platform the test environment sets).
# Parameterised cases are named by their name generator alone: the printed
# value would put raw bytes, even addresses, into the test's name.
function(korvel_test_folder name)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  if(ARG_QT)
    set(main qt_test_main)
  else()
    set(main GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_support GTest::gmock ${main})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES ENVIRONMENT "${KORVEL_TEST_ENV}")
endfunction()

# A helper of tests/support that benchmarks and tools use as well (the
# pulse-log generator, the ergometer simulator, the Paradox writer): added
# once, by whichever asks first, also when the tests are not built.
function(korvel_support_library target folder)
  if(NOT TARGET ${target})
    add_subdirectory(${PROJECT_SOURCE_DIR}/tests/support/${folder} ${CMAKE_BINARY_DIR}/support/${target})
  endif()
endfunction()
